#include "platform/Errors.h"

#include <cerrno>

#include "platform/X87.h"

EConvertError EConvertError::InvalidFloat(const std::string& text) {
  return EConvertError("'" + text + "' is not a valid floating point value");
}

EConvertError EConvertError::InvalidInteger(const std::string& text) {
  return EConvertError("'" + text + "' is not a valid integer value");
}

EInOutError::EInOutError(int code) : Exception(IOErrorText(code)), ErrorCode(code) {}

EListError::EListError(int index)
    : Exception("List index out of bounds (" + std::to_string(index) + ")") {}

EFOpenError::EFOpenError(const std::string& fileName) : Exception("Cannot open file " + fileName) {}

EFCreateError::EFCreateError(const std::string& fileName)
    : Exception("Cannot create file " + fileName) {}

std::string IOErrorText(int code) {
  switch (code) {
    case 2: return "File not found";
    case 3: return "Invalid filename";
    case 4: return "Too many open files";
    case 5: return "File access denied";
    case 100: return "Read beyond end of file";
    case 101: return "Disk full";
    case 106: return "Invalid numeric input";
    default: return "I/O error " + std::to_string(code);
  }
}

int IOResultOf(int error, TIOStep step) {
  switch (error) {
    case 0: return 0;
    case ENOENT: return 2;
    case ENOTDIR: case ENAMETOOLONG: case EINVAL: case ELOOP: case EILSEQ: return 3;
    case EMFILE: case ENFILE: return 4;
    case EACCES: case EPERM: case EROFS: case EISDIR: case ETXTBSY: case EBUSY: return 5;
    case ENOSPC: case EDQUOT: case EFBIG: return 101;  // the write could not complete
    default: break;
  }
  switch (step) {
    case TIOStep::Opening: return 5;
    case TIOStep::Reading: return 100;
    case TIOStep::Writing: return 101;
  }
  return 5;
}

void CheckIO(int code) {
  if (code != 0) throw EInOutError(code);
}

std::string ErrorBoxText(const std::string& message) {
  if (!message.empty() && static_cast<unsigned char>(message.back()) > '.') return message + ".";
  return message;
}

namespace fpu {

void RaiseFault(unsigned short status) {
  Clear();
  if (status & InvalidFlag) throw EInvalidOp();
  if (status & ZeroDivideFlag) throw EZeroDivide();
  throw EOverflow();
}

}  // namespace fpu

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

// The system's errors as I/O result codes. A cause with a text of its own keeps that
// code; a device error (EIO) takes the run-time's read or write fault code, or its
// general failure code where an open failed, since an open both reads and writes the
// folder. Other causes the run-time knows take its codes: the device errors of the
// 150 range (as its critical-error handler numbers them) and the DOS codes. Every
// other error is shown as 1000 plus the system's number. So each of these codes stands
// for one system error, and none of them is a code with a text of its own.
int IOResultOf(int error, TIOStep step) {
  switch (error) {
    case 0: return 0;
    case ENOENT: return 2;
    case ENOTDIR: case ENAMETOOLONG: case EINVAL: case ELOOP: case EILSEQ: return 3;
    case EMFILE: case ENFILE: return 4;
    case EACCES: case EPERM: case EROFS: case EISDIR: case ETXTBSY: case EBUSY: return 5;
    case ENOSPC: case EDQUOT: case EFBIG: return 101;  // the write could not complete
    case EIO:
      switch (step) {
        case TIOStep::Opening: return 162;  // hardware failure
        case TIOStep::Reading: return 161;  // device read fault
        case TIOStep::Writing: return 160;  // device write fault
      }
      return 162;
    case ENXIO: return 151;        // unknown unit
    case ENOMEDIUM: return 152;    // drive not ready
    case EBADMSG: return 154;      // CRC error in data: a file system's checksum failed
    case ESPIPE: return 156;       // seek error
    case EMEDIUMTYPE: return 157;  // unknown media type
    case ENOSYS: return 1;         // invalid function
    case EBADF: return 6;          // invalid file handle
    case ENOMEM: return 8;         // not enough memory
    case EXDEV: return 17;         // not the same device
    case EOPNOTSUPP: return 50;    // request not supported
    case EEXIST: return 80;        // file exists
    default: return 1000 + error;
  }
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

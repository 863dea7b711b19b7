#include "platform/Errors.h"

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

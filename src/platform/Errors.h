// The run-time errors of the program, with the messages the user sees.
#pragma once

#include <stdexcept>
#include <string>

class Exception : public std::runtime_error {
 public:
  explicit Exception(const std::string& message) : std::runtime_error(message) {}
  std::string Message() const { return what(); }
};

class EConvertError : public Exception {
 public:
  using Exception::Exception;
  static EConvertError InvalidFloat(const std::string& text);    // "'%s' is not a valid floating point value"
  static EConvertError InvalidInteger(const std::string& text);  // "'%s' is not a valid integer value"
};

class EInOutError : public Exception {
 public:
  explicit EInOutError(int code);
  int ErrorCode;
};

class EListError : public Exception {
 public:
  explicit EListError(int index);  // "List index out of bounds (%d)"
};

// The file-stream errors of the comment file's whole-file load and save.
class EFOpenError : public Exception {
 public:
  explicit EFOpenError(const std::string& fileName);
};
class EFCreateError : public Exception {
 public:
  explicit EFCreateError(const std::string& fileName);
};

class EMathError : public Exception {
 public:
  using Exception::Exception;
};
class EInvalidOp : public EMathError {
 public:
  EInvalidOp() : EMathError("Invalid floating point operation") {}
};
class EZeroDivide : public EMathError {
 public:
  EZeroDivide() : EMathError("Floating point division by zero") {}
};
class EOverflow : public EMathError {
 public:
  EOverflow() : EMathError("Floating point overflow") {}
};

// The text of an I/O result code: 2 "File not found", ..., else "I/O error %d".
std::string IOErrorText(int code);

// What a file step was doing when the system refused it: a device error is a read
// or a write fault by the step, or a general failure of an open.
enum class TIOStep { Opening, Reading, Writing };

// The I/O result code of a system error (errno); 0 for 0. An error with a text of its
// own (a missing file 2, a bad name 3, no descriptor 4, a refusal 5, a full disk 101)
// gives that code; every other error gives an "I/O error %d" code of its own, which no
// other error gives. A missing file gives 2; the caller that knows the name tells a
// missing folder (3) apart.
int IOResultOf(int error, TIOStep step);

// Raises EInOutError for a nonzero I/O result code.
void CheckIO(int code);

// The standard error box's text: a full stop is added where the message's last
// character comes after '.' in character order.
std::string ErrorBoxText(const std::string& message);

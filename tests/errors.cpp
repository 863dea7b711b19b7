/*
 * Checks the error texts of the platform layer: the full stop the error box may append, the
 * run-time's I/O texts by code, the mapping from a system errno and the I/O step where it arose to
 * such a code, and the messages of the conversion, list and floating point errors. IOResultOf
 * feeds IOErrorText, and EInOutError and CheckIO carry the same code and text, so several tests
 * follow that chain instead of one piece alone. The tests share no state and need no order.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <map>

#include "platform/Errors.h"

namespace {

// The cases show a rule by character order: a full stop is added only when the last character
// sorts after '.', so letters, digits, '?' and '/' get one while ')', '-', a space, a final '.'
// and an empty text do not.
TEST(Errors, ErrorBoxAddsAFullStopAfterLettersAndDigits) {
  const struct {
    const char* Message;
    const char* Shown;
  } cases[] = {
      {"Read beyond end of file", "Read beyond end of file."},
      {"I/O error 103", "I/O error 103."},
      {"List index out of bounds (3)", "List index out of bounds (3)"},
      {"x.", "x."},
      {"", ""},
      {"Really?", "Really?."},   // '?' comes after '.'
      {"path/", "path/."},       // so does '/'
      {"a-", "a-"},              // '-' comes before it
      {"trailing ", "trailing "},
      {"caf\xE9", "caf\xE9."},   // an 8-bit letter counts as above '.'
  };
  // The byte 0xE9 getting a full stop shows that the last character is compared as an unsigned
  // byte, not as a negative char.
  for (const auto& c : cases) EXPECT_EQ(ErrorBoxText(c.Message), c.Shown) << c.Message;
}

TEST(Errors, IOErrorTexts) {
  const struct {
    int Code;
    const char* Text;
  } cases[] = {
      {2, "File not found"},       {3, "Invalid filename"},        {4, "Too many open files"},
      {5, "File access denied"},   {100, "Read beyond end of file"}, {101, "Disk full"},
      {106, "Invalid numeric input"}, {103, "I/O error 103"},       {1, "I/O error 1"},
      {32, "I/O error 32"},
  };
  // Codes without a text of their own, such as 1, 32 and 103, fall back to the form "I/O error N".
  for (const auto& c : cases) {
    EXPECT_EQ(IOErrorText(c.Code), c.Text) << c.Code;
    // The exception built from a code must keep that code and give the same text as IOErrorText.
    EInOutError e(c.Code);
    EXPECT_EQ(e.ErrorCode, c.Code);
    EXPECT_EQ(e.Message(), c.Text);
  }
}

// The system's errors shown as the run-time's texts where the cause has one, else as
// the run-time's code for the same cause, else as a code made from the error.
TEST(Errors, SystemErrorsTakeTheRunTimeTexts) {
  const struct {
    int Error;
    TIOStep Step;
    const char* Text;
  } cases[] = {
      {ENOENT, TIOStep::Opening, "File not found"},
      {ENOTDIR, TIOStep::Opening, "Invalid filename"},
      {ENAMETOOLONG, TIOStep::Opening, "Invalid filename"},
      {ELOOP, TIOStep::Opening, "Invalid filename"},
      {EMFILE, TIOStep::Opening, "Too many open files"},
      {ENFILE, TIOStep::Opening, "Too many open files"},
      {EACCES, TIOStep::Opening, "File access denied"},
      {EPERM, TIOStep::Writing, "File access denied"},
      {EROFS, TIOStep::Opening, "File access denied"},
      {ETXTBSY, TIOStep::Opening, "File access denied"},
      {EBUSY, TIOStep::Writing, "File access denied"},
      {EISDIR, TIOStep::Opening, "File access denied"},
      {ENOSPC, TIOStep::Writing, "Disk full"},
      {EDQUOT, TIOStep::Opening, "Disk full"},
      {EFBIG, TIOStep::Writing, "Disk full"},
      {EIO, TIOStep::Opening, "I/O error 162"},  // hardware failure
      {EIO, TIOStep::Reading, "I/O error 161"},  // device read fault
      {EIO, TIOStep::Writing, "I/O error 160"},  // device write fault
      {ESPIPE, TIOStep::Writing, "I/O error 156"},
      {ENXIO, TIOStep::Opening, "I/O error 151"},
      {EXDEV, TIOStep::Writing, "I/O error 17"},
      {EEXIST, TIOStep::Opening, "I/O error 80"},
      {ESTALE, TIOStep::Reading, "I/O error 1116"},
      {ETIMEDOUT, TIOStep::Writing, "I/O error 1110"},
  };
  // Each errno is tried at the step named in its case; EIO shows that the step alone can change
  // the code, giving 162, 161 and 160 for opening, reading and writing. strerror only labels a
  // failure.
  for (const auto& c : cases)
    EXPECT_EQ(c.Text, IOErrorText(IOResultOf(c.Error, c.Step))) << std::strerror(c.Error);
  // Zero means no error and maps to zero at any step, the one code CheckIO lets pass.
  EXPECT_EQ(0, IOResultOf(0, TIOStep::Writing));
}

// A code shown as "I/O error %d" names one system error and no other, and never one of
// the codes that the run-time gives to its own failures (102 to 106).
TEST(Errors, EachSystemErrorWithoutATextHasACodeOfItsOwn) {
  // Holds, for each numbered fallback code, the first errno that produced it, so a second errno
  // mapping there shows as a mismatch.
  std::map<int, int> errorOfCode;
  for (int error = 1; error < 200; ++error) {
    for (TIOStep step : {TIOStep::Opening, TIOStep::Reading, TIOStep::Writing}) {
      const int code = IOResultOf(error, step);
      EXPECT_NE(0, code) << std::strerror(error);
      // Codes 100 and 102 to 106 are refused; 101 (Disk full) is allowed because ENOSPC and others
      // map to it.
      EXPECT_TRUE(code < 100 || code > 106 || code == 101) << error << " gives " << code;
      // Codes with a text of their own may be shared, as ENOTDIR and ELOOP share "Invalid
      // filename"; only the numbered form must stay one-to-one.
      if (IOErrorText(code).rfind("I/O error ", 0) != 0) continue;
      // emplace keeps an existing entry, so known.first->second is the first errno for this code;
      // the same errno giving the same code at another step still passes.
      auto known = errorOfCode.emplace(code, error);
      EXPECT_EQ(error, known.first->second)
          << code << " stands for " << std::strerror(known.first->second) << " and " << std::strerror(error);
    }
  }
}

TEST(Errors, CheckIORaisesOnlyForNonzeroCodes) {
  EXPECT_NO_THROW(CheckIO(0));
  try {
    CheckIO(100);
    ADD_FAILURE() << "no error for code 100";
  } catch (const EInOutError& e) {
    EXPECT_EQ(e.ErrorCode, 100);
    // Code 100's message gains a full stop in the error box because it ends in a letter.
    EXPECT_EQ(ErrorBoxText(e.Message()), "Read beyond end of file.");
  }
}

TEST(Errors, MessagesOfTheOtherErrors) {
  EXPECT_EQ(EConvertError::InvalidFloat("1-2").Message(), "'1-2' is not a valid floating point value");
  EXPECT_EQ(EConvertError::InvalidFloat("").Message(), "'' is not a valid floating point value");
  EXPECT_EQ(EConvertError::InvalidInteger("$G").Message(), "'$G' is not a valid integer value");
  EXPECT_EQ(EListError(-1).Message(), "List index out of bounds (-1)");
  EXPECT_EQ(EInvalidOp().Message(), "Invalid floating point operation");
  EXPECT_EQ(EZeroDivide().Message(), "Floating point division by zero");
  EXPECT_EQ(EOverflow().Message(), "Floating point overflow");
  // The error box shows conversion errors with a full stop.
  EXPECT_EQ(ErrorBoxText(EConvertError::InvalidFloat("").Message()), "'' is not a valid floating point value.");
}

}  // namespace

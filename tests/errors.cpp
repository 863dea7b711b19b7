#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include "platform/Errors.h"

namespace {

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
  for (const auto& c : cases) {
    EXPECT_EQ(IOErrorText(c.Code), c.Text) << c.Code;
    EInOutError e(c.Code);
    EXPECT_EQ(e.ErrorCode, c.Code);
    EXPECT_EQ(e.Message(), c.Text);
  }
}

// The system's errors shown as the run-time's texts: those with a code of their own,
// and the rest by what the failed step was doing.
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
      {EIO, TIOStep::Opening, "File access denied"},
      {EIO, TIOStep::Reading, "Read beyond end of file"},
      {EIO, TIOStep::Writing, "Disk full"},
      {ESTALE, TIOStep::Reading, "Read beyond end of file"},
      {EXDEV, TIOStep::Writing, "Disk full"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.Text, IOErrorText(IOResultOf(c.Error, c.Step))) << std::strerror(c.Error);
  EXPECT_EQ(0, IOResultOf(0, TIOStep::Writing));
}

TEST(Errors, NoSystemErrorShowsAsANumber) {
  for (int error = 1; error < 200; ++error)
    for (TIOStep step : {TIOStep::Opening, TIOStep::Reading, TIOStep::Writing})
      EXPECT_EQ(std::string::npos, IOErrorText(IOResultOf(error, step)).find("I/O error"))
          << error << " " << std::strerror(error);
}

TEST(Errors, CheckIORaisesOnlyForNonzeroCodes) {
  EXPECT_NO_THROW(CheckIO(0));
  try {
    CheckIO(100);
    ADD_FAILURE() << "no error for code 100";
  } catch (const EInOutError& e) {
    EXPECT_EQ(e.ErrorCode, 100);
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

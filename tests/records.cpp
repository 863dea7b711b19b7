// The particle-set record, its file, the start file and the comment file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

#include "model/Global.h"
#include "model/Records.h"
#include "platform/Errors.h"
#include "support/FileFixtures.h"
#include "support/Random.h"

namespace {

// ---- extended values as their ten bytes

std::string Bits(const Extended& value) {
  // The value's first ten bytes as a string, so tests compare bit patterns: a NaN then equals its
  // own copy, and -0 differs from +0, which comparing the values would not give.
  return std::string(reinterpret_cast<const char*>(&value), 10);
}

// Assembles a value from raw parts without arithmetic, so no floating-point load can alter the
// pattern: eight mantissa bytes, then two of sign and exponent, with any storage past the tenth
// byte left at the zero it started with.
Extended FromBits(uint64_t mantissa, uint16_t signAndExponent) {
  Extended value = 0;
  std::memcpy(&value, &mantissa, 8);
  std::memcpy(reinterpret_cast<char*>(&value) + 8, &signAndExponent, 2);
  return value;
}

// The file form of a whole number, worked out by hand: the leading bit at bit 63 of
// the mantissa, the exponent biased by 16383, the sign in the top bit.
std::string WholeNumberBytes(long long n) {
  uint16_t top = n < 0 ? 0x8000 : 0;
  // The magnitude is taken before the shift; for n == 0 the sign word is zero too, so zero yields
  // ten zero bytes.
  uint64_t magnitude = static_cast<uint64_t>(n < 0 ? -n : n);
  std::string bytes(10, '\0');
  if (magnitude == 0) {
    bytes[9] = static_cast<char>(top >> 8);
    return bytes;
  }
  // Finds the highest set bit and shifts it to bit 63. For n = 5: highest is 2, the mantissa is 5
  // << 61 = 0xA000000000000000, and the exponent is 16383 + 2 = 0x4001.
  int highest = 63;
  while (!(magnitude >> highest)) --highest;
  uint64_t mantissa = magnitude << (63 - highest);
  uint16_t exponent = static_cast<uint16_t>(top | (16383 + highest));
  // The bytes are written low byte first, matching the in-memory layout that Bits returns.
  for (int b = 0; b < 8; ++b) bytes[b] = static_cast<char>(mantissa >> (8 * b));
  bytes[8] = static_cast<char>(exponent & 0xFF);
  bytes[9] = static_cast<char>(exponent >> 8);
  return bytes;
}

// This is the file's order of parameters, ten bytes each from offset 0, so F2 (k = 10) sits at
// offset 100 and they end at 110.
Extended* const Parameters[] = {&dt, &A1, &B1, &C1, &D1, &F1, &A2, &B2, &C2, &D2, &F2};
Extended* const States[] = {X, Y, Z, Ux, Uy, Uz};
Extended* const Buffers[] = {NewX, NewY, NewZ, NewUx, NewUy, NewUz};
Extended* const Displays[] = {ViewX, ViewY, ViewZ};
// Each array is 60 slots of ten bytes (600 bytes); 112 is the 110 parameter bytes plus two
// reserved bytes. The last array ends at 3112 + 600 = 3712, where 60 presence bytes begin,
// followed by four reserved bytes at 3772.
const int StateOffsets[] = {112, 712, 1312, 1912, 2512, 3112};

// Patterns the x87 unit would not produce or would change if a value were loaded:
// every one must survive as it is.
const Extended Specials[] = {
    FromBits(0xC000000000000000ull, 0x7FFF),  // quiet NaN
    FromBits(0x8000000000000001ull, 0x7FFF),  // signalling NaN
    FromBits(0x8000000000000000ull, 0x7FFF),  // +infinity
    FromBits(0x8000000000000000ull, 0xFFFF),  // -infinity
    FromBits(0x0000000000000123ull, 0x0000),  // denormal
    FromBits(0x3FFFFFFFFFFFFFFFull, 0x4000),  // unnormal: exponent set, integer bit clear
    FromBits(0x8000000000000005ull, 0x0000),  // pseudo-denormal
    FromBits(0x0000000000000000ull, 0x8000),  // -0
    FromBits(0x4000000000000000ull, 0x7FFF),  // pseudo-NaN
};

// A state in which every field has its own bit pattern.
void FillDistinctState() {
  ParticleCount = 60;
  TXorShift next;
  for (Extended* p : Parameters) *p = FromBits(next(), static_cast<uint16_t>(next()));
  std::size_t special = 0;
  for (int a = 0; a < 6; ++a) {
    for (int i = 1; i <= 60; ++i) {
      // Exponent words take random sign bits too, so negative values and arbitrary exponents
      // appear.
      States[a][i] = FromBits(next(), static_cast<uint16_t>(next()));
      // Every slot whose (i + a) is a multiple of seven takes the next special pattern, cycling
      // through all nine; for example a = 0, i = 7 gets the quiet NaN.
      if ((i + a) % 7 == 0) States[a][i] = Specials[special++ % (sizeof Specials / sizeof Specials[0])];
    }
  }
  // Presence bytes other than 0 and 1 (7, 255, 2) show that a save or load keeps the byte itself
  // rather than a truth value; i % 6 gives particle 2 the value 7.
  const uint8_t presence[] = {1, 0, 7, 255, 1, 2};
  for (int i = 1; i <= 60; ++i) Present[i] = presence[i % 6];
}

struct StateCopy {
  std::string parameters, present, arrays;
};

StateCopy TakeState() {
  StateCopy copy;
  for (Extended* p : Parameters) copy.parameters += Bits(*p);
  // Present is used from index 1 to 60, so copying starts one element in.
  copy.present.assign(reinterpret_cast<const char*>(Present + 1), 60);
  for (Extended* a : States)
    for (int i = 1; i <= 60; ++i) copy.arrays += Bits(a[i]);
  return copy;
}

void ExpectState(const StateCopy& expected, const char* when) {
  StateCopy now = TakeState();
  EXPECT_EQ(expected.parameters, now.parameters) << when;
  EXPECT_EQ(expected.present, now.present) << when;
  EXPECT_EQ(expected.arrays, now.arrays) << when;
}

void ScrambleState() {
  // Every field is set to a value that no file here carries (-3, 9, 17, 23, 29). A check after a
  // load then passes only if that field was really written.
  for (Extended* p : Parameters) *p = -3;
  for (int i = 1; i <= 60; ++i) {
    Present[i] = 9;
    for (Extended* a : States) a[i] = 17;
    for (Extended* a : Buffers) a[i] = 23;
    for (Extended* a : Displays) a[i] = 29;
  }
}

// FileBuffer's first RecordSize bytes as a string, so whole records or slices of them compare in
// one expectation.
std::string Buffer() { return std::string(reinterpret_cast<const char*>(FileBuffer.Bytes), RecordSize); }

std::string Pattern(std::size_t size, int seed) {
  std::string bytes(size, '\0');
  // Different seeds give different bytes at the same position, so each file written by a test can
  // be told from the others in the buffer.
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 13 + seed) % 253);
  return bytes;
}

// Passes only when step throws EInOutError with both this code and this message. Returning
// normally is recorded as a failure; any other exception type escapes the test.
void ExpectIOError(int code, const std::string& text, void (*step)(const std::string&),
                   const std::string& name) {
  try {
    step(name);
    ADD_FAILURE() << "no error for " << name;
  } catch (const EInOutError& e) {
    EXPECT_EQ(code, e.ErrorCode) << name;
    EXPECT_EQ(text, e.Message()) << name;
  }
}

// ---- the record

// Runs first: nothing has been read into the buffer yet in this process.
TEST(Record, ReservedAreasAreZeroUntilARecordIsRead) {
  FillDistinctState();
  // The buffer is still all zero here. Packing fills only fields, so the reserved bytes at 110 and
  // 3772 reach the file as zeros.
  for (int i = 0; i < RecordSize; ++i) ASSERT_EQ(0, FileBuffer.Bytes[i]) << i;
  PackFileRecord();
  std::string name = FreshFolder() + "/first.tvx";
  WriteRecordFile(name);
  std::string file = ReadBytes(name);
  ASSERT_EQ(static_cast<std::size_t>(RecordSize), file.size());
  EXPECT_EQ(std::string(2, '\0'), file.substr(110, 2));
  EXPECT_EQ(std::string(4, '\0'), file.substr(3772, 4));
}

TEST(Record, AFileBuiltByteByByteLoadsIntoItsFields) {
  ParticleCount = 60;
  std::string file(RecordSize, '\0');
  // Parameter k is stored as the whole number k + 1, so dt reads 1 and F2 reads 11. Whole numbers
  // are exact, which lets the checks below compare values.
  for (int k = 0; k < 11; ++k) file.replace(10 * k, 10, WholeNumberBytes(k + 1));
  for (int a = 0; a < 6; ++a)
    for (int i = 1; i <= 60; ++i)
      file.replace(StateOffsets[a] + 10 * (i - 1), 10, WholeNumberBytes((a % 2 ? -1 : 1) * (100 * a + i)));
  for (int i = 1; i <= 60; ++i) file[3712 + i - 1] = static_cast<char>(i % 3);
  // Non-zero reserved bytes show that reading carries them into the buffer and that writing sends
  // them back unchanged.
  file.replace(110, 2, "\xAB\xCD");
  file.replace(3772, 4, "\x01\x02\x03\x04");
  std::string name = FreshFolder() + "/built.tvx";
  WriteBytes(name, file);
  ScrambleState();

  ReadRecordFile(name);
  UnpackFileRecord();

  for (int k = 0; k < 11; ++k) EXPECT_EQ(Extended(k + 1), *Parameters[k]) << "parameter " << k;
  for (int a = 0; a < 6; ++a)
    for (int i = 1; i <= 60; ++i)
      EXPECT_EQ(Extended((a % 2 ? -1 : 1) * (100 * a + i)), States[a][i]) << "array " << a << " slot " << i;
  for (int i = 1; i <= 60; ++i) EXPECT_EQ(i % 3, Present[i]) << i;

  // Packed and written back, the file comes out as it went in, reserved bytes included.
  PackFileRecord();
  std::string copy = FreshFolder() + "/copy.tvx";
  WriteRecordFile(copy);
  EXPECT_EQ(file, ReadBytes(copy));
}

TEST(Record, RoundTripKeepsEveryBitAndFillsBuffersAndDisplay) {
  FillDistinctState();
  StateCopy saved = TakeState();
  PackFileRecord();
  ExpectState(saved, "packing changes no state");
  std::string name = FreshFolder() + "/trip.tvx";
  WriteRecordFile(name);
  // Offset 3712 + 2 - 1 is particle 2's presence byte.
  EXPECT_EQ(7, static_cast<unsigned char>(ReadBytes(name)[3712 + 2 - 1])) << "presence byte 7 is saved as 7";

  ScrambleState();
  ReadRecordFile(name);
  UnpackFileRecord();

  ExpectState(saved, "after the round trip");
  EXPECT_EQ(7, Present[2]);
  for (int i = 1; i <= 60; ++i) {
    // Unpacking also copies every state array into its New buffer, and X, Y and Z into the view
    // arrays, bit for bit.
    for (int a = 0; a < 6; ++a) EXPECT_EQ(Bits(States[a][i]), Bits(Buffers[a][i])) << "buffer " << a << " slot " << i;
    for (int a = 0; a < 3; ++a) EXPECT_EQ(Bits(States[a][i]), Bits(Displays[a][i])) << "display " << a << " slot " << i;
  }
}

TEST(Record, PackWritesNoReservedByte) {
  FillDistinctState();
  // Marks the reserved areas of the buffer before packing; they must come out still marked, while
  // the field bytes change.
  std::memset(FileBuffer.Bytes + 110, 0x5A, 2);
  std::memset(FileBuffer.Bytes + 3772, 0xA5, 4);
  PackFileRecord();
  EXPECT_EQ("\x5A\x5A", Buffer().substr(110, 2));
  EXPECT_EQ("\xA5\xA5\xA5\xA5", Buffer().substr(3772, 4));
  // Slot 60 of each array sits 59 × 10 = 590 bytes into it.
  for (int a = 0; a < 6; ++a) EXPECT_EQ(Bits(States[a][60]), Buffer().substr(StateOffsets[a] + 590, 10)) << a;
  EXPECT_EQ(Bits(F2), Buffer().substr(100, 10));
}

TEST(Record, ShortFilesFailWithoutTouchingTheState) {
  std::string folder = FreshFolder();
  std::string full = Pattern(RecordSize, 1);
  WriteBytes(folder + "/full.tvx", full);
  // Reading a full file first puts a known pattern into the whole buffer, against which partial
  // overwrites are measured.
  ReadRecordFile(folder + "/full.tvx");
  FillDistinctState();
  StateCopy state = TakeState();
  std::string expected = full;  // what the buffer must hold after each read

  // Sizes 0, 1, one byte short of a record (3775), and 200, in that order. Each read fails with
  // 100, yet the bytes that did arrive overwrite the start of the buffer, and `expected`
  // accumulates this.
  for (std::size_t size : {std::size_t(0), std::size_t(1), std::size_t(3775), std::size_t(200)}) {
    std::string name = folder + "/short" + std::to_string(size) + ".tvx";
    std::string content = Pattern(size, 2);
    WriteBytes(name, content);
    ExpectIOError(100, "Read beyond end of file", ReadRecordFile, name);
    expected.replace(0, size, content);
    EXPECT_EQ(expected, Buffer()) << size << ": the bytes read land at the start";
    ExpectState(state, "a failed read");
    // A close that returns 103 shows that the failed read had already closed DataFile.
    EXPECT_EQ(103, DataFile.Close()) << "the failed read closed its file";
  }
  // The reserved bytes come from the failed reads where they reached that far.
  EXPECT_EQ(Pattern(200, 2).substr(110, 2), expected.substr(110, 2));
  // Bytes 3772 to 3774 come from the 3775-byte read; byte 3775 was never reached by a short read,
  // so it is still the full file's byte.
  EXPECT_EQ(Pattern(3775, 2).substr(3772, 3) + full.substr(3775, 1), expected.substr(3772, 4));
  // The reserved bytes, now left by failed reads, must still pass unchanged through pack and
  // write.
  PackFileRecord();
  std::string written = folder + "/after.tvx";
  WriteRecordFile(written);
  std::string file = ReadBytes(written);
  EXPECT_EQ(expected.substr(110, 2), file.substr(110, 2));
  EXPECT_EQ(expected.substr(3772, 4), file.substr(3772, 4));
}

TEST(Record, ALongerFileLoadsAsItsFirstRecord) {
  std::string name = FreshFolder() + "/long.tvx";
  std::string content = Pattern(4000, 3);
  WriteBytes(name, content);
  ReadRecordFile(name);
  // Bytes past the first record are ignored, without error.
  EXPECT_EQ(content.substr(0, RecordSize), Buffer());
}

TEST(Record, AWrittenFileIsExactlyOneRecord) {
  std::string name = FreshFolder() + "/set.tvx";
  WriteBytes(name, Pattern(4000, 4));
  FillDistinctState();
  PackFileRecord();
  WriteRecordFile(name);
  // The 4000-byte file is cut to exactly the record that was written.
  EXPECT_EQ(Buffer(), ReadBytes(name));
}

TEST(Record, AFileThatCannotBeReadRaisesAndLeavesTheBuffer) {
  std::string folder = FreshFolder();
  WriteBytes(folder + "/plain", "x");
  // Filling the buffer with 0x3C makes any write to it by a failed open visible.
  std::memset(FileBuffer.Bytes, 0x3C, RecordSize);
  struct Case {
    std::string name;
    int code;
    std::string text;
  } cases[] = {
      {folder + "/missing.tvx", 2, "File not found"},
      {"", 3, "Invalid filename"},
      {folder + "/plain/set.tvx", 3, "Invalid filename"},
      {folder, 5, "File access denied"},
  };
  for (const Case& c : cases) ExpectIOError(c.code, c.text, ReadRecordFile, c.name);
  EXPECT_EQ(std::string(RecordSize, '\x3C'), Buffer());
}

TEST(Record, AReadOnlyFileCannotBeOpened) {
  // Permission bits do not bind root, so the refusal cannot be shown when running as root.
  if (geteuid() == 0) GTEST_SKIP() << "root may write any file";
  std::string name = FreshFolder() + "/readonly.tvx";
  WriteBytes(name, Pattern(RecordSize, 5));
  chmod(name.c_str(), 0444);
  // Even a read is refused with code 5 when the file has no write permission.
  ExpectIOError(5, "File access denied", ReadRecordFile, name);
}

TEST(Record, AFailedWriteLeavesTheOldFileByteForByte) {
  std::string folder = FreshFolder();
  std::string name = folder + "/set.tvx";
  std::string old = Pattern(RecordSize, 6);
  WriteBytes(name, old);
  WriteBytes(folder + "/plain", "x");
  FillDistinctState();
  PackFileRecord();
  std::string buffer = Buffer();
  ExpectIOError(3, "Invalid filename", WriteRecordFile, folder + "/plain/set.tvx");
  // A 300-character name component is longer than a single name may be, and it gives code 3 like a
  // path through a regular file.
  ExpectIOError(3, "Invalid filename", WriteRecordFile, folder + "/" + std::string(300, 'x') + ".tvx");
  // The fault stays in force until reset; resetting to 0 keeps later writes in this process
  // working.
  SetWriteFaultForTesting(101);
  ExpectIOError(101, "Disk full", WriteRecordFile, name);
  SetWriteFaultForTesting(0);
  EXPECT_EQ(old, ReadBytes(name));
  EXPECT_EQ(buffer, Buffer());
  // Only the two files made by the test remain, so no failed write left a new or temporary name
  // behind.
  EXPECT_EQ((std::vector<std::string>{"plain", "set.tvx"}), FolderEntries(folder));
}

// ---- the start file

class StartFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Each test reassigns StartFile to this path, because the creation test points it elsewhere.
    StartFile.Assign(StartFilePath());
    CreateStartFileFolder();
  }
  // Removing the file gives the next test a start without one.
  void TearDown() override { unlink(StartFilePath().c_str()); }
};

TEST_F(StartFileTest, ReadsTheFirstLineAsTheName) {
  struct Case {
    const char* what;
    std::string content, name;
  } cases[] = {
      {"name, CR LF, more lines", "/home/ann/sets/ring.tvx\r\nsecond\r\nthird", "/home/ann/sets/ring.tvx"},
      {"no line break", "C:\\sets\\ring.tvx", "C:\\sets\\ring.tvx"},
      {"a lone CR is dropped", "/a/b\rc.tvx\n/d", "/a/bc.tvx"},
      {"byte 26 ends it", "/a/b.tvx\x1A/c.tvx", "/a/b.tvx"},
      {"empty file", "", ""},
      {"a line break first", "\r\n/a.tvx", ""},
  };
  for (const Case& c : cases) {
    WriteBytes(StartFilePath(), c.content);
    // A stale value makes the empty cases prove that the read replaced the name.
    LastFileName = "stale";
    ASSERT_EQ(0, StartFile.Reset()) << c.what;
    EXPECT_EQ(0, StartFile.ReadLn(LastFileName)) << c.what;
    EXPECT_EQ(0, StartFile.Close()) << c.what;
    EXPECT_EQ(c.name, LastFileName) << c.what;
  }
}

TEST_F(StartFileTest, AMissingStartFileGives2) {
  unlink(StartFilePath().c_str());
  EXPECT_EQ(2, StartFile.Reset());
}

TEST_F(StartFileTest, WritingCreatesTheFolderAndHoldsJustTheName) {
  std::string folder = StartFilePath().substr(0, StartFilePath().rfind('/'));
  // The folder holds no file at this point, so rmdir removes it and WriteStartFile must create it
  // again.
  rmdir(folder.c_str());
  ASSERT_FALSE(PathExists(folder));
  LastFileName = "/home/ann/ring.tvx__";
  // Twenty bytes, so the comparison below shows exactly the name with nothing added.
  ASSERT_EQ(20u, LastFileName.size());
  WriteStartFile();
  EXPECT_EQ(LastFileName, ReadBytes(StartFilePath())) << "20 bytes, no line break";
  LastFileName = "";
  WriteStartFile();
  EXPECT_EQ("", ReadBytes(StartFilePath()));
}

TEST_F(StartFileTest, AFailedWriteRaisesAndKeepsTheOldName) {
  WriteBytes(StartFilePath(), "/old/set.tvx");
  LastFileName = "/new/set.tvx";
  SetWriteFaultForTesting(101);
  try {
    WriteStartFile();
    ADD_FAILURE() << "no error";
  } catch (const EInOutError& e) {
    EXPECT_EQ(101, e.ErrorCode);
  }
  SetWriteFaultForTesting(0);
  EXPECT_EQ("/old/set.tvx", ReadBytes(StartFilePath()));
}

// A creation that is tested raises its own code; one that is not shows only at the
// write of the name, as a file that is not open. Either way the file is left alone.
TEST_F(StartFileTest, AFailedCreationRaisesItsCodeOrTheWrites) {
  const struct {
    TStartFileCreation creation;
    int code;
    const char* text;
  } cases[] = {{TStartFileCreation::Raising, 3, "Invalid filename"},
               {TStartFileCreation::Untested, 103, "I/O error 103"}};
  for (const auto& c : cases) {
    // A regular file used as a folder makes creating the start file's folder fail.
    std::string plain = FreshFolder() + "/plain";
    WriteBytes(plain, "x");
    StartFile.Assign(plain + "/tolvo/Start.tvx2");
    LastFileName = "/home/ann/ring.tvx";
    try {
      WriteStartFile(c.creation);
      ADD_FAILURE() << "no error for " << c.text;
    } catch (const EInOutError& e) {
      EXPECT_EQ(c.code, e.ErrorCode);
      EXPECT_EQ(c.text, e.Message());
    }
    // Neither kind of failed creation may touch the regular file in the way.
    EXPECT_EQ("x", ReadBytes(plain));
  }
}

// ---- the comment file

TEST(CommentFile, NameReplacesTheLastFourCharacters) {
  // Names of four or more characters lose their last four, whatever they are, and get ".txt".
  // Shorter names are kept whole: "abc" becomes "abc.txt", "abcd" becomes ".txt", and "C:\x\set.t"
  // keeps six characters.
  struct Case {
    std::string data, comment;
  } cases[] = {
      {"C:\\sets\\ring.tvx", "C:\\sets\\ring.txt"},
      {"abc", "abc.txt"},
      {"C:\\x\\set.t", "C:\\x\\s.txt"},
      {"ThetraSpiral", "ThetraSp.txt"},
      {"abcd", ".txt"},
      {"", ".txt"},
      {"/home/ann/sets/ring.tvx", "/home/ann/sets/ring.txt"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.comment, CommentFileName(c.data)) << c.data;
}

TEST(CommentFile, LoadMakesEveryLineBreakCRLFAndKeepsEveryOtherByte) {
  using namespace std::string_literals;
  struct Case {
    const char* what;
    std::string content, text;
  } cases[] = {
      {"LF", "first\nsecond\n", "first\r\nsecond\r\n"},
      {"CR", "first\rsecond", "first\r\nsecond"},
      {"CR LF", "first\r\nsecond", "first\r\nsecond"},
      {"mixed", "a\n\rb\r\r\nc", "a\r\n\r\nb\r\n\r\nc"},
      {"bytes 0", "\0kept\r\nkept\0kept\nkept\0"s, "\0kept\r\nkept\0kept\r\nkept\0"s},
      {"empty", "", ""},
  };
  std::string folder = FreshFolder();
  for (const Case& c : cases) {
    std::string name = folder + "/comment.txt";
    WriteBytes(name, c.content);
    // A preset text shows that loading replaces it, even with an empty file's empty text.
    std::string text = "memo";
    ASSERT_TRUE(LoadCommentText(name, text)) << c.what;
    EXPECT_EQ(c.text, text) << c.what;
    SaveCommentText(name, text);
    // Normalized text saves byte for byte, so a second load would change nothing.
    EXPECT_EQ(c.text, ReadBytes(name)) << c.what << ": saved back unchanged";
  }
  EXPECT_EQ(std::vector<std::string>{"comment.txt"}, FolderEntries(folder));
}

TEST(CommentFile, AFileThatCannotBeOpenedLoadsNothing) {
  std::string folder = FreshFolder();
  for (const std::string& name : {folder + "/missing.txt", folder, std::string()}) {
    std::string text = "No Comment";
    // A missing name, a folder or an empty name returns false and leaves the text as it was.
    EXPECT_FALSE(LoadCommentText(name, text)) << name;
    EXPECT_EQ("No Comment", text) << name;
  }
}

// A comment that is there but finds no descriptor free is no missing comment: the memo
// must not keep the last set's text for a save to write over it.
TEST(CommentFile, NoDescriptorFreeRaises4) {
  const std::string name = FreshFolder() + "/ring.txt";
  WriteBytes(name, "ring comment\r\n");
  std::string text = "last set's comment";
  int code = 0;
  {
    TDescriptorLimit limit;
    // Within this scope the limit must be reached; the load must then throw code 4 instead of
    // returning false.
    ASSERT_TRUE(limit.Reached());
    try {
      LoadCommentText(name, text);
    } catch (const EInOutError& e) {
      code = e.ErrorCode;
    }
  }
  EXPECT_EQ(4, code);
  EXPECT_EQ("last set's comment", text);
  // Once the limit's scope ends, the same file loads normally.
  ASSERT_TRUE(LoadCommentText(name, text)) << "with descriptors again";
  EXPECT_EQ("ring comment\r\n", text);
}

TEST(CommentFile, AFailedSaveRaisesAndLeavesTheOldFile) {
  std::string folder = FreshFolder();
  std::string name = folder + "/ring.txt";
  WriteBytes(name, "old comment\r\n");
  WriteBytes(folder + "/plain", "x");
  for (const std::string& bad : {folder + "/plain/ring.txt", folder + "/" + std::string(300, 'c')}) {
    try {
      // Each bad path is rejected with code 3 before the old file is touched.
      SaveCommentText(bad, "text");
      ADD_FAILURE() << "no error for " << bad;
    } catch (const EInOutError& e) {
      EXPECT_EQ(3, e.ErrorCode) << bad;
      EXPECT_EQ("Invalid filename", e.Message()) << bad;
    }
  }
  SetWriteFaultForTesting(101);
  try {
    SaveCommentText(name, "new comment");
    ADD_FAILURE() << "no error";
  } catch (const EFCreateError& e) {
    EXPECT_EQ("Cannot create file " + name, e.Message());
  }
  SetWriteFaultForTesting(0);
  EXPECT_EQ("old comment\r\n", ReadBytes(name));
  // No temporary name remains beside the old comment.
  EXPECT_EQ((std::vector<std::string>{"plain", "ring.txt"}), FolderEntries(folder));
}

}  // namespace

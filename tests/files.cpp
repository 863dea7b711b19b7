// Typed and text files: result codes, reading, and the replacement that leaves the old
// file intact when a save fails.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "platform/Errors.h"
#include "platform/Files.h"
#include "support/ChildProcess.h"
#include "support/FileFixtures.h"
#include "support/Saves.h"

namespace {

constexpr std::size_t Record = 3776;

// Builds deterministic test bytes: byte i is (i * 7 + seed) % 251, so every byte lies in 0..250.
// With seed 1, byte 0 is 1, byte 1 is 8 and byte 36 is (252 + 1) % 251 = 2. Different seeds give
// different contents, which lets a test tell old bytes from new bytes after a save.
std::string Pattern(std::size_t size, int seed) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 7 + seed) % 251);
  return bytes;
}

// Returns the permission bits of a file, including the set-user-ID, set-group-ID and sticky bits
// (mask 07777), with the file-type bits stripped. EXPECT_EQ records a failing stat but does not
// stop the test.
mode_t ModeOf(const std::string& path) {
  struct stat st;
  EXPECT_EQ(0, stat(path.c_str(), &st)) << path;
  return st.st_mode & 07777;
}

// Compares the effective user ID with 0. Tests that rely on mode bits refusing access skip
// themselves when this is true.
bool IsRoot() { return geteuid() == 0; }

// A write fault that is switched off again whatever the test's outcome.
struct WriteFault {
  // Arms the write fault with the given result code when the object is built; the destructor sets
  // it back to 0. Because of this, a test that leaves its scope early still does not leave the
  // fault armed for later tests.
  explicit WriteFault(int code) { SetWriteFaultForTesting(code); }
  ~WriteFault() { SetWriteFaultForTesting(0); }
};

// One unusable name for the open and create tests: a label for failure messages, the path, and the
// result code expected for it.
struct BadName {
  const char* what;
  std::string name;
  int code;
};

// Names that cannot be opened or created, with the code each gives.
std::vector<BadName> BadNames(const std::string& folder) {
  // A regular file, so that a path which uses it as a parent folder cannot be resolved.
  WriteBytes(folder + "/plain", "x");
  mkdir((folder + "/sub").c_str(), 0777);
  // Two symbolic links that point at each other, so resolving either one never ends.
  symlink("loop2", (folder + "/loop1").c_str());
  symlink("loop1", (folder + "/loop2").c_str());
  // A link whose target lies in a folder that does not exist. The case list expects the same code
  // as the missing folder itself.
  symlink("nofolder/set.tvx", (folder + "/link-into-nofolder").c_str());
  // Only the folder itself is expected to give 5; every other name gives 3. These entries are
  // created in the folder, so any later snapshot of the folder already contains them.
  return {
      {"empty name", "", 3},
      {"regular file used as a folder", folder + "/plain/inner.tvx", 3},
      {"too long a name", folder + "/" + std::string(300, 'n'), 3},
      {"missing folder", folder + "/nofolder/set.tvx", 3},
      {"a link into a missing folder", folder + "/link-into-nofolder", 3},
      {"a folder itself", folder + "/sub", 5},
      {"a loop of symbolic links", folder + "/loop1", 3},
  };
}

// A missing file gives 2, while a missing folder on the path gives 3. A link to a missing file
// also gives 2, which shows the link is followed to its target.
TEST(TypedFile, ResetReportsWhyAFileCannotBeOpened) {
  std::string folder = FreshFolder();
  std::vector<BadName> cases = BadNames(folder);
  cases.push_back({"missing file", folder + "/missing.tvx", 2});
  symlink("missing.tvx", (folder + "/link-to-missing").c_str());
  cases.push_back({"a link to a missing file", folder + "/link-to-missing", 2});
  for (const BadName& c : cases) {
    TTypedFile file;
    file.Assign(c.name);
    EXPECT_EQ(c.code, file.Reset(Record)) << c.what;
    // A Reset that fails leaves nothing open, so the Close that follows gives 103 rather than 0.
    EXPECT_EQ(103, file.Close()) << c.what << ": nothing is open";
  }
  EXPECT_EQ("File not found", IOErrorText(2));
}

// Text files report the same codes as typed files for the same bad names.
TEST(TextFile, ResetReportsWhyAFileCannotBeOpened) {
  std::string folder = FreshFolder();
  std::vector<BadName> cases = BadNames(folder);
  cases.push_back({"missing file", folder + "/missing.txt", 2});
  for (const BadName& c : cases) {
    TTextFile file;
    file.Assign(c.name);
    EXPECT_EQ(c.code, file.Reset()) << c.what;
  }
}

// The snapshot is taken after BadNames has created its fixtures. The comparison at the end
// therefore shows that no failed Rewrite or whole-file write leaves a temporary or a new entry
// behind.
TEST(TypedFile, RewriteFailsAtOnceWithThePlainCreationCode) {
  std::string folder = FreshFolder();
  std::vector<BadName> cases = BadNames(folder);
  std::vector<std::string> before = FolderEntries(folder);
  for (const BadName& c : cases) {
    TTypedFile typed;
    typed.Assign(c.name);
    EXPECT_EQ(c.code, typed.Rewrite(Record)) << c.what;
    std::string record = Pattern(Record, 1);
    // After a failed Rewrite nothing is open, so Write reports 103 instead of writing.
    EXPECT_EQ(103, typed.Write(record.data())) << c.what;
    TTextFile text;
    text.Assign(c.name);
    EXPECT_EQ(c.code, text.Rewrite()) << c.what;
    EXPECT_EQ(103, text.Write("name")) << c.what << ": the untested creation shows here";
    // The whole-file save gives the same code as the step-by-step Rewrite.
    EXPECT_EQ(c.code, WriteWholeFile(c.name, "text")) << c.what;
  }
  EXPECT_EQ(before, FolderEntries(folder)) << "nothing is left behind";
  EXPECT_EQ("x", ReadBytes(folder + "/plain"));
}

// A full disk says so, whether it shows in the write to a temporary or, with no
// temporary possible, in the reservation before an overwrite in place.
TEST(TypedFile, AFullDiskGives101) {
  // There are two routes to a full disk. With a temporary, the Write into it fails. With Mkstemp
  // denied there is no temporary, the save has to write in place, and the full disk shows in
  // Fallocate, before any old byte is overwritten.
  std::string folder = FreshFolder();
  std::string name = folder + "/set.tvx";
  std::string old = Pattern(Record, 1);
  std::string record = Pattern(Record, 2);
  const struct {
    const char* what;
    TFileCall full;
    bool temporary;
  } cases[] = {{"temporary", TFileCall::Write, true}, {"in place", TFileCall::Fallocate, false}};
  for (const auto& c : cases) {
    WriteBytes(name, old);
    // The fault callback gets each system call kind in turn and returns the errno to inject, where
    // 0 lets the call go through. Here it denies the temporary only in the in-place case and makes
    // the chosen call fail with ENOSPC.
    CallFault fault([&](TFileCall call) {
      if (call == TFileCall::Mkstemp && !c.temporary) return EACCES;
      return call == c.full ? ENOSPC : 0;
    });
    TTypedFile typed;
    typed.Assign(name);
    ASSERT_EQ(0, typed.Rewrite(Record)) << c.what;
    int written = typed.Write(record.data());
    int closed = typed.Close();
    // The failure may surface at Write or only at Close. Whichever step reports first must give
    // 101.
    EXPECT_EQ(101, written != 0 ? written : closed) << c.what;
    TTextFile text;
    text.Assign(name);
    ASSERT_EQ(0, text.Rewrite()) << c.what;
    written = text.Write("/home/ann/ring.tvx");
    closed = text.Close();
    EXPECT_EQ(101, written != 0 ? written : closed) << c.what;
    EXPECT_EQ(101, WriteWholeFile(name, "comment")) << c.what;
    // In both routes the old content survives unchanged and the folder holds nothing but the
    // original name.
    EXPECT_EQ(old, ReadBytes(name)) << c.what;
    EXPECT_EQ(std::vector<std::string>{"set.tvx"}, FolderEntries(folder)) << c.what;
  }
  EXPECT_EQ("Disk full", IOErrorText(101));
}

// With every descriptor of the process in use, an open says so rather than "not found".
TEST(TypedFile, NoDescriptorLeftGives4) {
  // TDescriptorLimit uses up the process's descriptors. Reached confirms that no descriptor is
  // left before the opens are tried.
  std::string name = FreshFolder() + "/set.tvx";
  WriteBytes(name, Pattern(Record, 3));
  TDescriptorLimit limit;
  ASSERT_TRUE(limit.Reached());
  TTypedFile typed;
  typed.Assign(name);
  const int typedCode = typed.Reset(Record);
  TTextFile text;
  text.Assign(name);
  const int textCode = text.Reset();
  // The codes are kept in constants and only checked once the limit is lifted.
  limit.Lift();
  EXPECT_EQ(4, typedCode);
  EXPECT_EQ(4, textCode);
  EXPECT_EQ("Too many open files", IOErrorText(4));
}

// Counts the open descriptors of the process by listing /proc/self/fd. Any descriptor used for the
// listing itself is counted the same way on every call, so comparing two counts stays meaningful.
int OpenDescriptors() {
  return static_cast<int>(FolderEntries("/proc/self/fd").size());
}

// A file step that fails for want of descriptors leaves one free when it returns, so
// that the box which reports it can be drawn (the window system's shared memory needs
// one); the next file step takes it back. In a child, at the limit, for each kind of
// save and for a load.
TEST(Files, AStepThatFindsNoDescriptorLeavesOneFree) {
  const std::string name = FreshFolder() + "/set.tvx";
  WriteBytes(name, Pattern(Record, 3));
  const struct {
    const char* what;
    // A plain function pointer, so each table entry below must be a lambda without captures; such
    // lambdas convert to it.
    int (*step)(const std::string& name);
  } steps[] = {
      {"record save", [](const std::string& n) { TTypedFile f; f.Assign(n); return f.Rewrite(Record); }},
      {"start-file save", [](const std::string& n) { TTextFile f; f.Assign(n); return f.Rewrite(); }},
      {"comment save", [](const std::string& n) { return WriteWholeFile(n, "comment"); }},
      {"record load", [](const std::string& n) { TTypedFile f; f.Assign(n); return f.Reset(Record); }},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.what);
    // This runs in a child process, so the descriptor limit and any descriptor left open do not
    // reach the test process.
    const auto atTheLimit = [&] {
      std::string content;
      // Per the message, this step holds the descriptor reserve. Doing it before the count makes
      // the baseline include the reserve descriptor.
      ASSERT_TRUE(ReadWholeFile(name, content)) << "a step that holds the reserve, whatever came before";
      const int before = OpenDescriptors();
      TDescriptorLimit limit;
      ASSERT_TRUE(limit.Reached());
      // Two attempts. The second shows that the step takes back the descriptor the first one left
      // free, still fails with 4, and leaves one free again.
      for (int attempt = 0; attempt < 2; ++attempt) {
        EXPECT_EQ(4, s.step(name)) << "attempt " << attempt;
        // Opening /dev/null stands for whatever the error box needs once the step has failed; it
        // must succeed right after each failure.
        const int free = open("/dev/null", O_RDONLY);
        EXPECT_GE(free, 0) << "attempt " << attempt << ": a descriptor is free for the box";
        if (free >= 0) close(free);
      }
      ASSERT_TRUE(limit.Lift());
      // With room again, the next file step takes the reserve back, so the count returns to its
      // baseline.
      EXPECT_EQ(0, WriteWholeFile(name + ".later", "room again"));
      EXPECT_EQ(before, OpenDescriptors()) << "the descriptor is held in reserve again";
    };
    EXPECT_EQ(TChildEnd::Passed, RunInChild(atTheLimit));
  }
}

// A save that finds no descriptor free for its temporary or for the recovery copy of an
// overwrite in place fails with 4, as any step that finds none, and leaves the file as
// it was: it does not take the missing descriptor for a folder it may not write in or
// for no place for a copy, and write over the file without a copy of its old bytes.
// With a few descriptors to spare at the limit, for a file of one name and one with a
// second hard link.
TEST(Files, ASaveShortOfDescriptorsNeverWritesOverTheFileWithoutACopy) {
  // Covers both a file with one name and a file with a second hard link, each at the limit with 1
  // to 4 descriptors to spare.
  for (bool linked : {false, true}) {
    for (int spare = 1; spare <= 4; ++spare) {
      SCOPED_TRACE(std::string(linked ? "hard-linked" : "one name") + ", " + std::to_string(spare) + " to spare");
      const std::string folder = FreshFolder(), name = folder + "/set.tvx";
      const std::string old = Pattern(Record, 5), record = Pattern(Record, 6);
      WriteBytes(name, old);
      std::vector<std::string> entries = {"set.tvx"};
      if (linked) {
        // The second name sorts before set.tvx, and the expected list keeps the byte order in
        // which FolderEntries returns names.
        ASSERT_EQ(0, link(name.c_str(), (folder + "/other.tvx").c_str()));
        entries.insert(entries.begin(), "other.tvx");
      }
      std::string encoded;
      // Encodes the path for the second recovery-copy name: % becomes %25 and / becomes %2F,
      // everything else stays. For example "/a%b" becomes "%2Fa%25b". Encoding % itself keeps the
      // result unambiguous.
      for (char c : name) encoded += c == '%' ? "%25" : c == '/' ? "%2F" : std::string(1, c);
      // The two places a recovery copy may appear: beside the file, and under the state folder in
      // HOME, named after the encoded path.
      const std::string copies[] = {name + ".tolvo-recovery",
                                    std::string(std::getenv("HOME")) + "/.local/state/tolvo/" + encoded +
                                        ".tolvo-recovery"};
      const auto atTheLimit = [&] {
        bool uncopied = false;
        int code = 0;
        {
          CallFault fault([&](TFileCall call) {
            // A Pwrite is an overwrite of the file in place. If one happens while neither recovery
            // copy exists, the old bytes had no copy, and the flag records it.
            if (call == TFileCall::Pwrite && !PathExists(copies[0]) && !PathExists(copies[1])) uncopied = true;
            return 0;
          });
          TDescriptorLimit limit(spare);
          ASSERT_TRUE(limit.Reached());
          // SaveRecordBytes reports failure by throwing EInOutError; its ErrorCode is the result
          // code.
          try {
            SaveRecordBytes(name, record);
          } catch (const EInOutError& e) {
            code = e.ErrorCode;
          }
          ASSERT_TRUE(limit.Lift());
        }
        EXPECT_FALSE(uncopied) << "the file was written over without a copy of its old bytes";
        // Either the save succeeded or it gave 4. The content must then be wholly new or wholly
        // old.
        EXPECT_TRUE(code == 0 || code == 4) << code;
        EXPECT_TRUE(ReadBytes(name) == (code == 0 ? record : old));
        EXPECT_EQ(entries, FolderEntries(folder)) << "neither a temporary nor a copy stays";
        // Neither recovery copy may be left after the save, whether it succeeded or failed.
        for (const std::string& copy : copies) EXPECT_FALSE(PathExists(copy)) << copy;
      };
      EXPECT_EQ(TChildEnd::Passed, RunInChild(atTheLimit));
    }
  }
}

TEST(TypedFile, RewriteInAFolderWithoutWriteAccessFailsAtRewrite) {
  // Root is not held back by a folder's mode bits, so this case cannot be shown for root.
  if (IsRoot()) GTEST_SKIP() << "root may write in any folder";
  std::string folder = FreshFolder() + "/locked";
  mkdir(folder.c_str(), 0777);
  // Mode 0555 forbids creating entries in the folder. A new name there, and a temporary beside it,
  // both fail, so Rewrite gives 5 and leaves the folder empty.
  chmod(folder.c_str(), 0555);
  TTypedFile file;
  file.Assign(folder + "/set.tvx");
  EXPECT_EQ(5, file.Rewrite(Record));
  EXPECT_TRUE(FolderEntries(folder).empty());
  // A writable file in such a folder can still be saved, written in place.
  chmod(folder.c_str(), 0777);
  // The folder is opened briefly to create the existing file, then locked again.
  std::string existing = folder + "/existing.tvx";
  WriteBytes(existing, "old");
  chmod(folder.c_str(), 0555);
  std::string record = Pattern(Record, 40);
  file.Assign(existing);
  ASSERT_EQ(0, file.Rewrite(Record));
  ASSERT_EQ(0, file.Write(record.data()));
  ASSERT_EQ(0, file.Close());
  // Write access is restored before the checks.
  chmod(folder.c_str(), 0777);
  EXPECT_EQ(record, ReadBytes(existing));
  EXPECT_EQ(std::vector<std::string>{"existing.tvx"}, FolderEntries(folder));
}

TEST(TypedFile, RewriteOfAReadOnlyFileIsDeniedAndLeavesIt) {
  if (IsRoot()) GTEST_SKIP() << "root may write any file";
  std::string folder = FreshFolder();
  std::string name = folder + "/readonly.tvx";
  std::string old = Pattern(Record, 41);
  WriteBytes(name, old);
  chmod(name.c_str(), 0444);
  TTypedFile file;
  file.Assign(name);
  // The folder is writable here, so a temporary renamed over the file would succeed. The expected
  // 5 shows the save refuses a file it could not write itself.
  EXPECT_EQ(5, file.Rewrite(Record)) << "replacing it must not get round its protection";
  EXPECT_EQ(5, WriteWholeFile(name, "text"));
  EXPECT_EQ(old, ReadBytes(name));
  EXPECT_EQ(std::vector<std::string>{"readonly.tvx"}, FolderEntries(folder));
}

TEST(TypedFile, ResetOfAReadOnlyFileIsDeniedSinceItAsksForWriting) {
  if (IsRoot()) GTEST_SKIP() << "root may write any file";
  std::string name = FreshFolder() + "/readonly.tvx";
  WriteBytes(name, Pattern(Record, 2));
  chmod(name.c_str(), 0444);
  TTypedFile file;
  file.Assign(name);
  // Reset opens the file for writing as well as reading, so a file with mode 0444 is refused with
  // 5.
  EXPECT_EQ(5, file.Reset(Record));
  EXPECT_EQ("File access denied", IOErrorText(5));
}

TEST(TypedFile, ReadTakesTheFirstRecordOrFailsWith100AfterTheBytesLanded) {
  struct Case {
    std::size_t size;
    int code;
  } cases[] = {{0, 100}, {1, 100}, {3775, 100}, {3776, 0}, {4000, 0}, {2 * 3776, 0}};
  std::string folder = FreshFolder();
  for (const Case& c : cases) {
    std::string name = folder + "/set" + std::to_string(c.size) + ".tvx";
    std::string content = Pattern(c.size, 3);
    WriteBytes(name, content);
    // A sentinel fill, so the check can tell which bytes Read actually stored.
    std::string record(Record, '\xEE');
    TTypedFile file;
    file.Assign(name);
    ASSERT_EQ(0, file.Reset(Record)) << c.size;
    EXPECT_EQ(c.code, file.Read(&record[0])) << c.size;
    // Even a short read stores what it found. For size 1, landed = min(1, 3776) = 1: the first
    // byte matches the file and the other 3775 keep the sentinel 0xEE.
    std::size_t landed = std::min(c.size, Record);
    EXPECT_EQ(content.substr(0, landed), record.substr(0, landed)) << c.size;
    EXPECT_EQ(std::string(Record - landed, '\xEE'), record.substr(landed))
        << c.size << ": the rest of the record keeps its bytes";
    EXPECT_EQ(0, file.Close());
    EXPECT_EQ(content, ReadBytes(name)) << "reading changes nothing";
  }
}

TEST(TypedFile, StepsOnAFileThatIsNotOpenGive103) {
  std::string name = FreshFolder() + "/set.tvx";
  WriteBytes(name, Pattern(Record, 4));
  std::string record(Record, '\0');
  TTypedFile typed;
  // On a file never opened, every step gives 103.
  EXPECT_EQ(103, typed.Read(&record[0]));
  EXPECT_EQ(103, typed.Write(record.data()));
  EXPECT_EQ(103, typed.Close());
  typed.Assign(name);
  ASSERT_EQ(0, typed.Reset(Record));
  ASSERT_EQ(0, typed.Close());
  EXPECT_EQ(103, typed.Read(&record[0])) << "after Close";
  EXPECT_EQ(103, typed.Close());

  TTextFile text;
  std::string line = "kept?";
  // A failed ReadLn still clears the string, which is why "kept?" becomes empty.
  EXPECT_EQ(103, text.ReadLn(line));
  EXPECT_EQ("", line);
  EXPECT_EQ(103, text.Write("x"));
  EXPECT_EQ(103, text.Flush());
  EXPECT_EQ(103, text.Close());
  EXPECT_EQ("I/O error 103", IOErrorText(103));
}

TEST(TypedFile, RewriteReplacesTheFileOnlyAtClose) {
  std::string folder = FreshFolder();
  std::string name = folder + "/set.tvx";
  // The old content is 4000 bytes, longer than one record, so the check after Close also shows the
  // file is cut to exactly the new length.
  std::string old = Pattern(4000, 5);
  WriteBytes(name, old);
  std::string record = Pattern(Record, 6);
  TTypedFile file;
  file.Assign(name);
  ASSERT_EQ(0, file.Rewrite(Record));
  ASSERT_EQ(0, file.Write(record.data()));
  // Write goes to a temporary, so the name keeps its old bytes until Close.
  EXPECT_EQ(old, ReadBytes(name)) << "the old file stays until Close";
  ASSERT_EQ(0, file.Close());
  EXPECT_EQ(record, ReadBytes(name)) << "one record, the longer old content gone";
  EXPECT_EQ(std::vector<std::string>{"set.tvx"}, FolderEntries(folder));
}

// Until Close a new name does not exist, so no moment of the save shows it empty or
// half-written; Close puts it there with the whole content.
TEST(TypedFile, ANewNameAppearsOnlyWithItsWholeContent) {
  std::string folder = FreshFolder();
  std::string name = folder + "/new.tvx";
  std::string record = Pattern(Record, 60);
  TTypedFile typed;
  typed.Assign(name);
  ASSERT_EQ(0, typed.Rewrite(Record));
  EXPECT_FALSE(PathExists(name)) << "after Rewrite";
  ASSERT_EQ(0, typed.Write(record.data()));
  EXPECT_FALSE(PathExists(name)) << "after Write";
  ASSERT_EQ(0, typed.Close());
  EXPECT_EQ(record, ReadBytes(name));

  std::string start = folder + "/Start.tvx2";
  TTextFile text;
  text.Assign(start);
  ASSERT_EQ(0, text.Rewrite());
  ASSERT_EQ(0, text.Write("/home/ann/ring.tvx"));
  // Flush does not make the new name appear either; only Close does.
  ASSERT_EQ(0, text.Flush());
  EXPECT_FALSE(PathExists(start)) << "after Flush";
  ASSERT_EQ(0, text.Close());
  EXPECT_EQ("/home/ann/ring.tvx", ReadBytes(start));
  // Both names are present, and no temporary from either save remains.
  EXPECT_EQ((std::vector<std::string>{"Start.tvx2", "new.tvx"}), FolderEntries(folder));
}

TEST(TypedFile, AFailedWriteLeavesTheOldFileByteForByte) {
  std::string folder = FreshFolder();
  std::string name = folder + "/set.tvx";
  std::string old = Pattern(Record, 7);
  WriteBytes(name, old);
  std::string record = Pattern(Record, 8);
  TTypedFile file;
  file.Assign(name);
  ASSERT_EQ(0, file.Rewrite(Record));
  {
    // The fault is only armed inside this block.
    WriteFault full(101);
    EXPECT_EQ(101, file.Write(record.data()));
  }
  // The fault is already off, yet Write still gives 101. Once a replacement has failed, it keeps
  // reporting that failure.
  EXPECT_EQ(101, file.Write(record.data())) << "a failed replacement stays failed";
  EXPECT_EQ(101, file.Close()) << "Close does not report the failed save as done";
  EXPECT_EQ(old, ReadBytes(name));
  EXPECT_EQ(std::vector<std::string>{"set.tvx"}, FolderEntries(folder));
  EXPECT_EQ("Disk full", IOErrorText(101));
}

TEST(TextFile, AFailedWriteLeavesTheOldFileAndANewNameUntaken) {
  std::string folder = FreshFolder();
  std::string existing = folder + "/Start.tvx2";
  WriteBytes(existing, "C:\\old\\name.tvx");
  // The fault stays armed to the end of the test, so every write below fails with 5, including the
  // whole-file save.
  WriteFault fault(5);
  TTextFile file;
  file.Assign(existing);
  ASSERT_EQ(0, file.Rewrite());
  EXPECT_EQ(5, file.Write("/new/name.tvx"));
  EXPECT_EQ(5, file.Flush());
  EXPECT_EQ(5, file.Close());
  EXPECT_EQ("C:\\old\\name.tvx", ReadBytes(existing));

  // The same object is reused: Assign after Close binds it to a new name.
  file.Assign(folder + "/fresh.txt");
  ASSERT_EQ(0, file.Rewrite());
  EXPECT_EQ(5, file.Write("text"));
  EXPECT_EQ(5, file.Close());
  // A failed save to a new name leaves that name absent.
  EXPECT_FALSE(PathExists(folder + "/fresh.txt"));

  EXPECT_EQ(5, WriteWholeFile(existing, "whole"));
  EXPECT_EQ("C:\\old\\name.tvx", ReadBytes(existing));
  EXPECT_EQ(std::vector<std::string>{"Start.tvx2"}, FolderEntries(folder));
}

TEST(TypedFile, AnAbandonedReplacementLeavesTheOldFile) {
  std::string folder = FreshFolder();
  std::string name = folder + "/set.tvx";
  std::string old = Pattern(Record, 9);
  WriteBytes(name, old);
  std::string record = Pattern(Record, 10);
  {
    // The object is destroyed after a Write but without Close, which abandons the replacement.
    TTypedFile file;
    file.Assign(name);
    ASSERT_EQ(0, file.Rewrite(Record));
    ASSERT_EQ(0, file.Write(record.data()));
  }  // destroyed without Close
  EXPECT_EQ(old, ReadBytes(name));
  TTypedFile file;
  file.Assign(name);
  ASSERT_EQ(0, file.Rewrite(Record));
  ASSERT_EQ(0, file.Write(record.data()));
  // Binding the object to another name in the middle of a replacement also abandons it, and the
  // old file stays.
  file.Assign(folder + "/new.tvx");  // bound anew without Close
  EXPECT_EQ(old, ReadBytes(name));
  // A Rewrite to the new name is abandoned in turn by the Assign after it, so new.tvx never
  // appears.
  ASSERT_EQ(0, file.Rewrite(Record));
  file.Assign(name);
  EXPECT_EQ(std::vector<std::string>{"set.tvx"}, FolderEntries(folder))
      << "neither temporaries nor the abandoned new name stay";
}

TEST(TypedFile, ReplacementGoesThroughSymbolicLinks) {
  std::string folder = FreshFolder();
  mkdir((folder + "/data").c_str(), 0777);
  std::string target = folder + "/data/real.tvx";
  WriteBytes(target, Pattern(Record, 11));
  struct Link {
    std::string link, content;
  } links[] = {
      {folder + "/absolute.tvx", target},
      {folder + "/relative.tvx", "data/real.tvx"},
      {folder + "/chain.tvx", "relative.tvx"},
  };
  int seed = 12;
  for (const Link& l : links) {
    ASSERT_EQ(0, symlink(l.content.c_str(), l.link.c_str()));
    std::string record = Pattern(Record, ++seed);
    TTypedFile file;
    file.Assign(l.link);
    ASSERT_EQ(0, file.Rewrite(Record));
    ASSERT_EQ(0, file.Write(record.data()));
    ASSERT_EQ(0, file.Close());
    struct stat st;
    ASSERT_EQ(0, lstat(l.link.c_str(), &st));
    // The save must not rename a temporary over the link. The link stays a link, and the file it
    // leads to gets the new record.
    EXPECT_TRUE(S_ISLNK(st.st_mode)) << l.link << " stays a link";
    EXPECT_EQ(record, ReadBytes(target)) << l.link;
  }
  std::string dangling = folder + "/dangling.tvx";
  ASSERT_EQ(0, symlink("data/later.tvx", dangling.c_str()));
  // A dangling link is followed as well: the save creates the missing target inside data rather
  // than replacing the link.
  ASSERT_EQ(0, WriteWholeFile(dangling, "made through the link"));
  EXPECT_EQ("made through the link", ReadBytes(folder + "/data/later.tvx"));
  EXPECT_EQ((std::vector<std::string>{"later.tvx", "real.tvx"}), FolderEntries(folder + "/data"));
}

// The set-user-ID, set-group-ID and sticky bits included, which a change of owner on
// the replacement would clear.
TEST(TypedFile, ReplacementKeepsPermissionsAndANewFileFollowsTheUmask) {
  std::string folder = FreshFolder();
  // umask returns the previous mask, which is restored at the end of the test.
  mode_t saved = umask(022);
  // Besides plain modes, this includes set-user-ID (04755), set-group-ID (02750) and sticky
  // (01644); each must survive the replacement unchanged.
  for (mode_t mode : {0640, 0600, 0755, 04755, 02750, 01644}) {
    std::string name = folder + "/kept" + std::to_string(mode) + ".tvx";
    WriteBytes(name, "old");
    chmod(name.c_str(), mode);
    ASSERT_EQ(0, WriteWholeFile(name, "new"));
    EXPECT_EQ(mode, ModeOf(name));
  }
  for (mode_t mask : {mode_t(022), mode_t(077), mode_t(0)}) {
    umask(mask);
    std::string name = folder + "/new" + std::to_string(mask) + ".tvx";
    TTypedFile file;
    file.Assign(name);
    std::string record = Pattern(Record, 20);
    ASSERT_EQ(0, file.Rewrite(Record));
    ASSERT_EQ(0, file.Write(record.data()));
    ASSERT_EQ(0, file.Close());
    // A new file gets 0666 minus the umask: mask 022 gives 0644, 077 gives 0600 and 0 gives 0666.
    EXPECT_EQ(0666 & ~mask, ModeOf(name)) << "umask " << mask;
  }
  umask(saved);
}

// A FIFO, a socket or a device never holds a particle set, a comment or a start file:
// every open and every save refuses it at once with 5 instead of waiting for a peer or
// reading for ever. A child process under a time limit shows that nothing waits.
TEST(Files, NamesThatAreNoRegularFileAreRefusedWithoutWaiting) {
  std::string folder = FreshFolder();
  std::string fifo = folder + "/pipe";
  ASSERT_EQ(0, mkfifo(fifo.c_str(), 0666));
  ASSERT_EQ(0, symlink("pipe", (folder + "/link-to-pipe").c_str()));
  std::string socketName = folder + "/socket";
  // A bound Unix socket leaves a socket entry in the folder under that name.
  int listener = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // At most sun_path size minus 1 bytes are copied into the zeroed address, so the path stays
  // NUL-terminated.
  socketName.copy(address.sun_path, sizeof address.sun_path - 1);
  ASSERT_EQ(0, bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address));
  std::vector<std::string> names = {fifo, folder + "/link-to-pipe", socketName};
  // Devices are added only where they exist on the machine running the test.
  for (const char* device : {"/dev/null", "/dev/zero", "/dev/full"})
    if (PathExists(device)) names.push_back(device);

  // RunInChild ends the child once a time limit passes and reports TimedOut. An open that waits
  // for a peer, or a read that never ends, fails the test this way instead of hanging it.
  TChildEnd end = RunInChild([&] {
    for (const std::string& name : names) {
      std::string record = Pattern(Record, 3);
      TTypedFile typed;
      typed.Assign(name);
      EXPECT_EQ(5, typed.Reset(Record)) << name;
      EXPECT_EQ(5, typed.Rewrite(Record)) << name;
      // The refused Rewrite left nothing open, so Write gives 103.
      EXPECT_EQ(103, typed.Write(record.data())) << name;
      TTextFile text;
      text.Assign(name);
      EXPECT_EQ(5, text.Reset()) << name;
      EXPECT_EQ(5, text.Rewrite()) << name;
      std::string content = "untouched";
      // A refused whole-file read leaves the destination string as it was.
      EXPECT_FALSE(ReadWholeFile(name, content)) << name;
      EXPECT_EQ("untouched", content) << name;
      EXPECT_EQ(5, WriteWholeFile(name, "text")) << name;
    }
  });
  // The listener is closed only after the child is done, so the socket stays bound while the child
  // tries it.
  close(listener);
  EXPECT_EQ(TChildEnd::Passed, end) << (end == TChildEnd::TimedOut ? "an open waited" : "");
  struct stat st;
  ASSERT_EQ(0, lstat(fifo.c_str(), &st));
  EXPECT_TRUE(S_ISFIFO(st.st_mode)) << "the FIFO stays a FIFO";
  // The FIFO, the link and the socket entry all remain; nothing was created or replaced.
  EXPECT_EQ((std::vector<std::string>{"link-to-pipe", "pipe", "socket"}), FolderEntries(folder));
}

// Where the folder lets the file be written but not replaced, or the name cannot be
// replaced at all (a file mounted on it, another file system), the save writes the
// file itself once the rename is refused, and leaves no temporary behind.
TEST(TypedFile, ARefusedRenameFallsBackToWritingInPlace) {
  std::string folder = FreshFolder();
  std::string name = folder + "/set.tvx";
  std::string record = Pattern(Record, 52);
  // Each of these rename errors is taken as "this name cannot be replaced". The save then writes
  // the existing file itself.
  for (int refusal : {EPERM, EACCES, EBUSY, EXDEV}) {
    WriteBytes(name, Pattern(Record, 53));
    struct stat before;
    ASSERT_EQ(0, stat(name.c_str(), &before));
    CallFault fault([refusal](TFileCall call) { return call == TFileCall::Rename ? refusal : 0; });
    TTypedFile file;
    file.Assign(name);
    ASSERT_EQ(0, file.Rewrite(Record));
    ASSERT_EQ(0, file.Write(record.data()));
    EXPECT_EQ(0, file.Close()) << std::strerror(refusal);
    EXPECT_EQ(record, ReadBytes(name));
    struct stat after;
    ASSERT_EQ(0, stat(name.c_str(), &after));
    // The inode number is unchanged, so the same file was written in place rather than replaced by
    // a renamed temporary.
    EXPECT_EQ(before.st_ino, after.st_ino) << "the same file, written in place";
    EXPECT_EQ(std::vector<std::string>{"set.tvx"}, FolderEntries(folder));
  }
  // Any other failure of the rename is reported as such, with the old file kept.
  WriteBytes(name, "old");
  // EIO from rename is not one of the fallback errors, so it is reported as 160 and the old
  // content stays.
  CallFault fault([](TFileCall call) { return call == TFileCall::Rename ? EIO : 0; });
  EXPECT_EQ(160, WriteWholeFile(name, "new"));
  EXPECT_EQ("old", ReadBytes(name));
  EXPECT_EQ(std::vector<std::string>{"set.tvx"}, FolderEntries(folder));
}

// A save over a file with several names writes the file itself, so every name sees
// the new content and the names stay one file.
TEST(TypedFile, ASaveOverAHardLinkedFileReachesEveryName) {
  std::string folder = FreshFolder();
  std::string name = folder + "/set.tvx";
  std::string other = folder + "/other.tvx";
  WriteBytes(name, Pattern(4000, 50));
  // A second hard link to the same file. Mode 0640 is set afterwards and applies to the file
  // behind both names.
  ASSERT_EQ(0, link(name.c_str(), other.c_str()));
  chmod(name.c_str(), 0640);
  struct stat before;
  ASSERT_EQ(0, stat(name.c_str(), &before));
  std::string record = Pattern(Record, 51);
  TTypedFile file;
  file.Assign(name);
  ASSERT_EQ(0, file.Rewrite(Record));
  ASSERT_EQ(0, file.Write(record.data()));
  EXPECT_EQ(Pattern(4000, 50), ReadBytes(other)) << "nothing changes before Close";
  ASSERT_EQ(0, file.Close());
  EXPECT_EQ(record, ReadBytes(name));
  EXPECT_EQ(record, ReadBytes(other));
  struct stat after;
  ASSERT_EQ(0, stat(other.c_str(), &after));
  // The same inode, two links and the same mode show that the file was written in place and not
  // replaced.
  EXPECT_EQ(before.st_ino, after.st_ino);
  EXPECT_EQ(2u, after.st_nlink);
  EXPECT_EQ(0640u, after.st_mode & 07777);
  ASSERT_EQ(0, WriteWholeFile(other, "short"));
  // A 5-byte save over the 3776-byte record cuts the file to 5 bytes, and the other name sees that
  // as well.
  EXPECT_EQ("short", ReadBytes(name)) << "cut to the new length";
  EXPECT_EQ((std::vector<std::string>{"other.tvx", "set.tvx"}), FolderEntries(folder));
}

// An in-place save whose name is taken over before it ends (by another file, a link
// to one, a FIFO, a folder, or by nothing) has not put its content at the name: it
// reports the failure, leaves the newcomer alone and gives the file it wrote its old
// bytes back. Both ways to an in-place save are tried: a hard-linked file, and one
// beside which no temporary can be made.
TEST(TypedFile, AnInPlaceSaveFailsWhenItsNameNoLongerStandsForTheFile) {
  // What lstat finds at the name after the save: a regular file, something that is not a regular
  // file, or nothing.
  enum class Left { File, Other, Nothing };  // what the name shows afterwards
  const struct {
    const char* what;
    void (*put)(const std::string& name);
    int code;
    Left left;
  } newcomers[] = {
      {"another file", [](const std::string& name) { WriteBytes(name, "newcomer"); }, 5, Left::File},
      {"a link to another file",
       [](const std::string& name) {
         WriteBytes(name + ".elsewhere", "newcomer");
         symlink((name + ".elsewhere").c_str(), name.c_str());
       },
       5, Left::File},
      {"a FIFO", [](const std::string& name) { mkfifo(name.c_str(), 0666); }, 5, Left::Other},
      {"a folder", [](const std::string& name) { mkdir(name.c_str(), 0777); }, 5, Left::Other},
      {"nothing", [](const std::string&) {}, 2, Left::Nothing},
  };
  for (bool hardLinked : {true, false}) {
    for (const auto& c : newcomers) {
      SCOPED_TRACE(std::string(c.what) + (hardLinked ? ", hard-linked" : ", no temporary"));
      std::string folder = FreshFolder();
      std::string name = folder + "/set.tvx", moved = folder + "/moved.tvx";
      std::string old = Pattern(Record, 61), record = Pattern(Record, 62);
      WriteBytes(name, old);
      if (hardLinked) {
        ASSERT_EQ(0, link(name.c_str(), (folder + "/other.tvx").c_str()));
      }
      bool swapped = false;
      // Without a hard link, Mkstemp is denied so that the save has to go in place. At the first
      // Pwrite, the file is moved to moved.tvx and a newcomer takes its name.
      CallFault fault([&](TFileCall call) {
        if (call == TFileCall::Mkstemp && !hardLinked) return EACCES;
        if (call == TFileCall::Pwrite && !swapped) {  // the overwrite is about to begin
          swapped = true;
          rename(name.c_str(), moved.c_str());
          c.put(name);
        }
        return 0;
      });
      TTypedFile file;
      file.Assign(name);
      ASSERT_EQ(0, file.Rewrite(Record));
      ASSERT_EQ(0, file.Write(record.data()));
      EXPECT_EQ(c.code, file.Close());
      EXPECT_TRUE(swapped);
      // The save wrote into the file that is now at moved.tvx. After noticing that its name no
      // longer points there, it must have restored the old bytes.
      EXPECT_EQ(old, ReadBytes(moved)) << "the file written has its old bytes back";
      if (hardLinked) {
        // The second hard link still names the written file, so it must also see the old bytes.
        EXPECT_EQ(old, ReadBytes(folder + "/other.tvx"));
      }
      struct stat st {};
      const bool present = lstat(name.c_str(), &st) == 0;
      EXPECT_EQ(c.left != Left::Nothing, present);
      if (c.left == Left::File) {
        EXPECT_EQ("newcomer", ReadBytes(name));
      }
      if (c.left == Left::Other) {
        // S_ISREG is false for both the FIFO and the folder newcomers, so neither was written
        // over.
        EXPECT_FALSE(S_ISREG(st.st_mode)) << "the newcomer stays";
      }
    }
  }
}

// A folder renamed while a save into it is under way takes the old file and the
// temporary with it: the save fails, as the name given no longer has its folder, and
// the temporary goes from the renamed folder too. Renamed at each step after the
// temporary was made, for an existing file and for a new name.
TEST(TypedFile, ASaveWhoseFolderIsRenamedLeavesNoTemporary) {
  const std::string base = FreshFolder();
  int run = 0;
  // The folder is renamed at the first call of the chosen kind: after the temporary exists, at
  // Write, Fsync, Close or Rename.
  for (TFileCall moment : {TFileCall::Write, TFileCall::Fsync, TFileCall::Close, TFileCall::Rename}) {
    for (bool exists : {true, false}) {
      // The trace shows the call kind as its numeric enum value.
      SCOPED_TRACE("renamed before call kind " + std::to_string(static_cast<int>(moment)) +
                   (exists ? ", existing file" : ", new name"));
      const std::string folder = base + "/sets" + std::to_string(++run), renamed = folder + "-renamed";
      ASSERT_EQ(0, mkdir(folder.c_str(), 0777));
      const std::string old = Pattern(Record, 64), record = Pattern(Record, 65);
      if (exists) WriteBytes(folder + "/set.tvx", old);
      bool moved = false;
      CallFault fault([&](TFileCall call) {
        // The folder is renamed only once, and only if the rename succeeded is moved set; the test
        // checks moved afterwards.
        if (call == moment && !moved) moved = rename(folder.c_str(), renamed.c_str()) == 0;
        return 0;
      });
      TTypedFile file;
      file.Assign(folder + "/set.tvx");
      ASSERT_EQ(0, file.Rewrite(Record));
      const int written = file.Write(record.data());
      const int closed = file.Close();
      EXPECT_TRUE(moved);
      // Whichever step notices first, the result is 3.
      EXPECT_EQ(3, written != 0 ? written : closed) << "the name's folder is gone";
      // In the renamed folder only the original file may remain, or nothing at all for a new name.
      // The temporary has to be removed from the folder's new place.
      EXPECT_EQ(exists ? std::vector<std::string>{"set.tvx"} : std::vector<std::string>{}, FolderEntries(renamed))
          << "no temporary stays in the renamed folder";
      if (exists) {
        EXPECT_EQ(old, ReadBytes(renamed + "/set.tvx"));
      }
    }
  }
}

// What the user reads when the system refuses a step: the run-time's text where the
// cause has one, else the code of the cause, never the text of another cause.
TEST(Files, SystemRefusalsShowAsTheRunTimeTexts) {
  // Open and Read go through Reset; Save replaces the existing name; SaveNew writes to a name that
  // does not exist yet.
  enum class Op { Open, Read, Save, SaveNew };
  const struct {
    Op op;
    TFileCall call;
    int error;
    const char* text;
  } cases[] = {
      {Op::Open, TFileCall::Open, EROFS, "File access denied"},
      {Op::Open, TFileCall::Open, ETXTBSY, "File access denied"},
      {Op::Open, TFileCall::Open, EBUSY, "File access denied"},
      {Op::Open, TFileCall::Open, EIO, "I/O error 162"},
      {Op::Read, TFileCall::Read, EIO, "I/O error 161"},
      {Op::Save, TFileCall::Open, EROFS, "File access denied"},
      {Op::Save, TFileCall::Write, EFBIG, "Disk full"},
      {Op::Save, TFileCall::Write, EDQUOT, "Disk full"},
      {Op::Save, TFileCall::Write, EIO, "I/O error 160"},
      {Op::Save, TFileCall::Fsync, EIO, "I/O error 160"},
      {Op::Save, TFileCall::Close, EIO, "I/O error 160"},
      {Op::Save, TFileCall::Rename, EIO, "I/O error 160"},
      {Op::Save, TFileCall::Rename, ENOSPC, "Disk full"},
      {Op::SaveNew, TFileCall::Mkstemp, EDQUOT, "Disk full"},
      {Op::SaveNew, TFileCall::Mkstemp, EROFS, "File access denied"},
      {Op::SaveNew, TFileCall::Mkstemp, EIO, "I/O error 162"},
  };
  std::string folder = FreshFolder();
  std::string name = folder + "/set.tvx";
  std::string old = Pattern(Record, 63), record(Record, '\0');
  for (const auto& c : cases) {
    SCOPED_TRACE(std::strerror(c.error));
    WriteBytes(name, old);
    // SaveNew targets new.tvx, so the first system call of the save is Mkstemp. set.tvx is still
    // there and must keep its old bytes.
    std::string target = c.op == Op::SaveNew ? folder + "/new.tvx" : name;
    CallFault fault([&](TFileCall call) { return call == c.call ? c.error : 0; });
    TTypedFile file;
    file.Assign(target);
    int code = 0;
    if (c.op == Op::Open || c.op == Op::Read) {
      code = file.Reset(Record);
      if (code == 0) code = file.Read(&record[0]);
      if (code == 0) code = file.Close();
    } else {
      code = file.Rewrite(Record);
      if (code == 0) code = file.Write(record.data());
      // Close is always called on the save path, so the replacement is finished or abandoned. The
      // first code that is not 0 is the one checked.
      int closed = file.Close();
      if (code == 0) code = closed;
    }
    EXPECT_EQ(c.text, IOErrorText(code));
    EXPECT_EQ(old, ReadBytes(name));
    EXPECT_EQ(std::vector<std::string>{"set.tvx"}, FolderEntries(folder));
  }
}

TEST(TextFile, ReadLnTakesOneLineAtATime) {
  struct Case {
    const char* what;
    std::string content;
    // After the listed lines, every further ReadLn returns 0 and gives an empty line.
    std::vector<std::string> lines;  // then empty lines for ever
  } cases[] = {
      {"CR LF", "C:\\sets\\ring.tvx\r\nsecond\r\n", {"C:\\sets\\ring.tvx", "second"}},
      {"LF", "one\ntwo", {"one", "two"}},
      {"a lone CR is dropped", "ab\rcd\r\ne", {"abcd", "e"}},
      {"a CR before the end", "ab\r", {"ab"}},
      {"byte 26 ends the file", std::string("ab\x1A" "cd\r\nef", 9), {"ab"}},
      {"empty lines", "\n\r\n\nx", {"", "", "", "x"}},
      {"empty file", "", {}},
      {"a byte 0 is a character", std::string("a\0b\n", 4), {std::string("a\0b", 3)}},
      {"a long line", std::string(10000, 'q') + "\r\nz", {std::string(10000, 'q'), "z"}},
  };
  std::string folder = FreshFolder();
  int n = 0;
  for (const Case& c : cases) {
    std::string name = folder + "/lines" + std::to_string(++n);
    WriteBytes(name, c.content);
    TTextFile file;
    file.Assign(name);
    ASSERT_EQ(0, file.Reset()) << c.what;
    std::vector<std::string> expected = c.lines;
    // Two extra expected lines check that reading past the end gives empty lines without an error
    // code.
    expected.push_back("");
    expected.push_back("");
    for (const std::string& want : expected) {
      // A value that is not empty, so the check shows each ReadLn really replaces the line,
      // including with "".
      std::string line = "stale";
      EXPECT_EQ(0, file.ReadLn(line)) << c.what;
      EXPECT_EQ(want, line) << c.what;
    }
    EXPECT_EQ(0, file.Close()) << c.what;
  }
}

TEST(TextFile, WriteAddsNoLineBreak) {
  std::string name = FreshFolder() + "/Start.tvx2";
  TTextFile file;
  file.Assign(name);
  ASSERT_EQ(0, file.Rewrite());
  ASSERT_EQ(0, file.Write("/home/u/"));
  // The two writes join into one string with no line break between them.
  ASSERT_EQ(0, file.Write("set.tvx"));
  ASSERT_EQ(0, file.Flush());
  ASSERT_EQ(0, file.Close());
  EXPECT_EQ("/home/u/set.tvx", ReadBytes(name));
  // Rewrite then Close with nothing written leaves an empty file.
  ASSERT_EQ(0, file.Rewrite());
  ASSERT_EQ(0, file.Close());
  EXPECT_EQ("", ReadBytes(name)) << "a rewrite without writes empties the file";
}

TEST(TextFile, ModeMismatchesAreRefused) {
  std::string name = FreshFolder() + "/text.txt";
  WriteBytes(name, "line\n");
  TTextFile file;
  file.Assign(name);
  ASSERT_EQ(0, file.Reset());
  EXPECT_NE(0, file.Write("x")) << "a file opened for reading takes no writes";
  ASSERT_EQ(0, file.Close());
  // The Rewrite in the mismatch check empties the file, as the final check shows.
  ASSERT_EQ(0, file.Rewrite());
  std::string line;
  EXPECT_NE(0, file.ReadLn(line)) << "a file being written gives no lines";
  ASSERT_EQ(0, file.Close());
  EXPECT_EQ("", ReadBytes(name));
}

TEST(WholeFile, ReadsEveryByteOrSaysItCannotOpen) {
  std::string folder = FreshFolder();
  // A 200000-byte file checks that all of it is read, not just the start.
  std::string content = Pattern(200000, 30);
  WriteBytes(folder + "/big.txt", content);
  std::string read = "untouched";
  ASSERT_TRUE(ReadWholeFile(folder + "/big.txt", read));
  EXPECT_EQ(content, read);
  WriteBytes(folder + "/empty.txt", "");
  ASSERT_TRUE(ReadWholeFile(folder + "/empty.txt", read));
  EXPECT_EQ("", read);
  // The string is set again after the empty read. Each failed read below then shows that a failed
  // ReadWholeFile leaves it untouched.
  read = "untouched";
  EXPECT_FALSE(ReadWholeFile(folder + "/missing.txt", read));
  EXPECT_FALSE(ReadWholeFile(folder, read)) << "a folder";
  EXPECT_EQ("untouched", read);
}

TEST(WholeFile, WriteReplacesTheContent) {
  std::string folder = FreshFolder();
  std::string name = folder + "/ring.txt";
  WriteBytes(name, std::string(5000, 'o'));
  // The explicit length of 19 keeps the embedded NUL and the text after it in the content.
  std::string content("first\r\nsecond\0third", 19);
  ASSERT_EQ(0, WriteWholeFile(name, content));
  EXPECT_EQ(content, ReadBytes(name));
  // An empty save cuts the 19-byte file to nothing, and no temporary remains.
  ASSERT_EQ(0, WriteWholeFile(name, ""));
  EXPECT_EQ("", ReadBytes(name));
  EXPECT_EQ(std::vector<std::string>{"ring.txt"}, FolderEntries(folder));
}

// Saves HOME and XDG_CONFIG_HOME before each test and puts them back afterwards, unsetting
// whichever was unset before. Tests can then change both freely.
class StartFileLocation : public ::testing::Test {
 protected:
  void SetUp() override {
    Save("HOME", home_);
    Save("XDG_CONFIG_HOME", config_);
  }
  void TearDown() override {
    Restore("HOME", home_);
    Restore("XDG_CONFIG_HOME", config_);
  }

 private:
  struct Saved {
    // Tells an unset variable apart from one set to the empty string.
    bool set = false;
    std::string value;
  };
  static void Save(const char* name, Saved& saved) {
    const char* value = std::getenv(name);
    saved.set = value != nullptr;
    if (value) saved.value = value;
  }
  static void Restore(const char* name, const Saved& saved) {
    if (saved.set) setenv(name, saved.value.c_str(), 1);
    else unsetenv(name);
  }
  Saved home_, config_;
};

TEST_F(StartFileLocation, FollowsTheConfigurationFolder) {
  struct Case {
    const char* config;  // nullptr: unset
    std::string path;
  } cases[] = {
      {"/srv/cfg", "/srv/cfg/tolvo/Start.tvx2"},
      {"", "/home/ann/.config/tolvo/Start.tvx2"},
      {nullptr, "/home/ann/.config/tolvo/Start.tvx2"},
      {"relative/cfg", "/home/ann/.config/tolvo/Start.tvx2"},
  };
  setenv("HOME", "/home/ann", 1);
  for (const Case& c : cases) {
    if (c.config) setenv("XDG_CONFIG_HOME", c.config, 1);
    else unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(c.path, StartFilePath()) << (c.config ? c.config : "unset");
  }
}

TEST_F(StartFileLocation, TheFolderIsCreatedWithItsParents) {
  std::string base = FreshFolder() + "/deep/er";
  setenv("XDG_CONFIG_HOME", base.c_str(), 1);
  ASSERT_EQ(base + "/tolvo/Start.tvx2", StartFilePath());
  // A path two levels deep that does not exist yet, so the missing parents must be created too.
  // The second call finds the folder already there.
  CreateStartFileFolder();
  CreateStartFileFolder();  // already there
  struct stat st;
  ASSERT_EQ(0, stat((base + "/tolvo").c_str(), &st));
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  // The created folder can take the start file at once.
  ASSERT_EQ(0, WriteWholeFile(StartFilePath(), ""));
  EXPECT_EQ("", ReadBytes(StartFilePath()));
}

}  // namespace

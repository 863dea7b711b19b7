// A limit on the size of the files the program may write (ulimit -f, prlimit --fsize)
// fails the write that passes it, never ends the program: each save runs in a child
// process under a limit below the new content's size, and the process lives on, the
// old file stays or is put back, no temporary stays, and the error says the disk is
// full (the comment save shows its own stream error, as for any failed write of it).
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "model/Global.h"
#include "model/Records.h"
#include "platform/Errors.h"
#include "platform/Files.h"
#include "support/ChildProcess.h"
#include "support/FileFixtures.h"
#include "support/Saves.h"

namespace {

struct TWritePath {
  const char* what;
  std::size_t oldSize, newSize, limit;
  void (*save)(const std::string& name, const std::string& content);
  bool comment;  // fails with "Cannot create file" and the name
};

const TWritePath WritePaths[] = {
    {"record", RecordSize, RecordSize, 2000, SaveRecordBytes, false},
    {"start file", 20, 6000, 3000, SaveStartFileName, false},
    {"start file, creation untested", 20, 6000, 3000, SaveStartFileNameUntested, false},
    {"comment", 42, 8000, 4000, SaveCommentBytes, true},
};

// Where the save goes: a replacement through a temporary, an overwrite in place (a
// hard-linked file, or a folder the saver may not write in), or a new name.
enum class TWay { Temporary, HardLinked, LockedFolder, NewName };

struct TCase {
  const char* what;
  TWay way;
} const Ways[] = {
    {"temporary", TWay::Temporary},
    {"in place, hard-linked", TWay::HardLinked},
    {"in place, folder without write access", TWay::LockedFolder},
    {"new name", TWay::NewName},
};

// The save under the limit, in a child process; expectations fail there.
void SaveUnderLimit(const TWritePath& path, const std::string& name, const std::string& content) {
  rlimit limit{path.limit, path.limit};
  ASSERT_EQ(0, setrlimit(RLIMIT_FSIZE, &limit));
  try {
    path.save(name, content);
    ADD_FAILURE() << "the save passed the limit";
  } catch (const EFCreateError& e) {
    EXPECT_TRUE(path.comment) << e.Message();
    EXPECT_EQ("Cannot create file " + name, e.Message());
  } catch (const EInOutError& e) {
    EXPECT_FALSE(path.comment) << e.Message();
    EXPECT_EQ(101, e.ErrorCode);
    EXPECT_EQ("Disk full.", ErrorBoxText(e.Message()));
  }
}

TEST(FileSizeLimit, ASavePastTheLimitFailsAsADiskFullAndTheProgramLives) {
  for (const TCase& c : Ways) {
    if (c.way == TWay::LockedFolder && geteuid() == 0 && !SecondUserUnavailable().empty()) {
      std::printf("skipped \"%s\": %s\n", c.what, SecondUserUnavailable().c_str());
      continue;
    }
    for (const TWritePath& path : WritePaths) {
      SCOPED_TRACE(std::string(c.what) + ", " + path.what);
      TSharedFolder folder(0755);
      const std::string name = folder.Path() + "/file";
      const std::string old = LetterPattern(path.oldSize, 1), content = LetterPattern(path.newSize, 2);
      std::vector<std::string> entries = {"file"};
      if (c.way != TWay::NewName) WriteBytes(name, old);
      if (c.way == TWay::HardLinked) {
        link(name.c_str(), (folder.Path() + "/other").c_str());
        entries.push_back("other");
      }
      if (c.way == TWay::NewName) entries.clear();

      TChildEnd end;
      if (c.way == TWay::LockedFolder) {
        if (geteuid() == 0) {  // root writes in any folder: the save runs as the second user
          chown(name.c_str(), SecondUser, SecondGroup);
          end = RunAsUser(SecondUser, SecondGroup, [&] { SaveUnderLimit(path, name, content); });
        } else {
          chmod(folder.Path().c_str(), 0555);
          end = RunInChild([&] { SaveUnderLimit(path, name, content); });
          chmod(folder.Path().c_str(), 0755);
        }
      } else {
        end = RunInChild([&] { SaveUnderLimit(path, name, content); });
      }
      EXPECT_EQ(TChildEnd::Passed, end) << "the process lives and reports the failed save";
      if (c.way == TWay::NewName) {
        EXPECT_FALSE(PathExists(name)) << "a new name stays untaken";
      } else {
        EXPECT_EQ(old, ReadBytes(name)) << "the old file is as it was";
      }
      if (c.way == TWay::HardLinked) {
        EXPECT_EQ(old, ReadBytes(folder.Path() + "/other"));
      }
      EXPECT_EQ(entries, FolderEntries(folder.Path())) << "no temporary";
    }
  }
}

}  // namespace

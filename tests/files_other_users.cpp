// Saves where a second user meets the files: a folder the saver may not write in, a
// shared sticky folder, a file that belongs to someone else. Run as root, each save
// runs in a child process switched to the second user (nobody).
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <functional>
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

// The three kinds of save, each given the bytes the file is to hold.
const TSizedSave WritePaths[] = {
    {"record", RecordSize, RecordSize, SaveRecordBytes},
    {"start file", 20, 6000, SaveStartFileName},
    {"comment", 42, 8000, SaveCommentBytes},
};

struct TOwner {
  uid_t uid;
  gid_t gid;
};

TOwner OwnerOf(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(0, stat(path.c_str(), &st)) << path;
  return {st.st_uid, st.st_gid};
}

ino_t InodeOf(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(0, stat(path.c_str(), &st)) << path;
  return st.st_ino;
}

// Runs a save as the second user where the test runs as root, else as the test itself.
TChildEnd AsSecondUser(const std::function<void()>& body) {
  if (geteuid() == 0) return RunAsUser(SecondUser, SecondGroup, body);
  return RunInChild(body);
}

class OtherUsers : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why = SecondUserUnavailable();
    if (!why.empty()) GTEST_SKIP() << why;
  }
};

// The system's protection of symbolic links in shared sticky folders switched on for
// one test, where the test may set it (as root), and put back as it was at the end.
class TProtectedSymlinks {
 public:
  TProtectedSymlinks() {
    std::ifstream in(Setting);
    if (!(in >> saved_)) {
      why_ = std::string("cannot read ") + Setting;
      return;
    }
    if (saved_ == "1") return;
    if (geteuid() != 0) {
      why_ = "switching fs.protected_symlinks on needs root";
    } else if (!Write("1")) {
      why_ = std::string("cannot write ") + Setting;
    }
  }
  ~TProtectedSymlinks() {
    if (why_.empty() && saved_ != "1") Write(saved_);
  }
  const std::string& Why() const { return why_; }

 private:
  static constexpr const char* Setting = "/proc/sys/fs/protected_symlinks";
  static bool Write(const std::string& value) {
    std::ofstream out(Setting);
    out << value << "\n";
    out.close();
    return static_cast<bool>(out);
  }
  std::string saved_, why_;
};

// A save follows a symbolic link exactly where an open of the name follows it. With the
// protection on, a link that another user made in a shared sticky folder is not
// followed: the save is refused as the open is, and the file the link points at (one
// of the saver's own, or a name not yet taken) stays as it was. A link the saver made
// there still leads the save to its target.
TEST_F(OtherUsers, ASaveFollowsALinkOnlyWhereTheSystemWould) {
  TProtectedSymlinks protection;
  if (!protection.Why().empty()) GTEST_SKIP() << protection.Why();
  TSharedFolder shared(01777);
  const std::string own = FreshFolder();
  const struct {
    const char* what;
    bool madeBySaver, targetExists;
  } cases[] = {
      {"another user's link to the saver's file", false, true},
      {"another user's link to a name not yet taken", false, false},
      {"the saver's own link to the saver's file", true, true},
  };
  int run = 0;
  for (const auto& c : cases) {
    for (const TSizedSave& path : WritePaths) {
      SCOPED_TRACE(std::string(c.what) + ", " + path.what);
      const std::string target = own + "/secret" + std::to_string(++run);
      const std::string link = shared.Path() + "/name" + std::to_string(run);
      const std::string old = LetterPattern(path.oldSize, 9), content = LetterPattern(path.newSize, 10);
      if (c.targetExists) {
        WriteBytes(target, old);
        chmod(target.c_str(), 0600);
      }
      if (c.madeBySaver) {
        ASSERT_EQ(0, symlink(target.c_str(), link.c_str()));
      } else {
        ASSERT_EQ(TChildEnd::Passed, RunAsUser(SecondUser, SecondGroup, [&] {
          EXPECT_EQ(0, symlink(target.c_str(), link.c_str())) << std::strerror(errno);
        }));
      }
      const int opened = open(link.c_str(), O_WRONLY | O_CREAT, 0600);
      const int openError = errno;
      if (opened >= 0) {
        close(opened);
        if (!c.targetExists) unlink(target.c_str());
      }
      EXPECT_EQ(c.madeBySaver, opened >= 0) << "the system's own verdict";
      try {
        path.save(link, content);
        EXPECT_TRUE(c.madeBySaver) << "the save went through another user's link";
      } catch (const EInOutError& e) {
        EXPECT_FALSE(c.madeBySaver) << e.Message();
        EXPECT_EQ(IOResultOf(openError, TIOStep::Opening), e.ErrorCode) << "refused as the open is";
      }
      if (c.madeBySaver) {
        EXPECT_TRUE(content == ReadBytes(target)) << "saved through the link";
      } else if (c.targetExists) {
        EXPECT_TRUE(old == ReadBytes(target)) << "the saver's file is untouched";
      } else {
        EXPECT_FALSE(PathExists(target)) << "no file is made at the link's target";
      }
      struct stat st {};
      EXPECT_TRUE(lstat(link.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) << "the link stays a link";
    }
  }
}

// The saver may write the file but not the folder, so no temporary can be made beside
// it: the file is overwritten in place, and only once the room for the new content is
// reserved. A limit on the file size stands for a disk that fills up during the save.
TEST(InPlaceSave, AFullDiskLeavesTheOldFileByteForByte) {
  if (geteuid() == 0 && !SecondUserUnavailable().empty()) GTEST_SKIP() << SecondUserUnavailable();
  TSharedFolder folder(0755);
  for (const TSizedSave& path : WritePaths) {
    SCOPED_TRACE(path.what);
    const std::string name = folder.Path() + "/file";
    const std::string old = LetterPattern(path.oldSize, 1);
    const std::string content = LetterPattern(path.newSize, 2);
    chmod(folder.Path().c_str(), 0755);
    WriteBytes(name, old);
    if (geteuid() == 0) chown(name.c_str(), SecondUser, SecondGroup);
    else chmod(folder.Path().c_str(), 0555);

    TChildEnd end = AsSecondUser([&] {
      signal(SIGXFSZ, SIG_IGN);
      rlimit limit{path.newSize / 2, path.newSize / 2};
      ASSERT_EQ(0, setrlimit(RLIMIT_FSIZE, &limit));
      EXPECT_ANY_THROW(path.save(name, content)) << "the failed save is reported";
    });
    EXPECT_EQ(TChildEnd::Passed, end);
    EXPECT_EQ(old, ReadBytes(name)) << "the old file is untouched";

    end = AsSecondUser([&] { EXPECT_NO_THROW(path.save(name, content)); });
    EXPECT_EQ(TChildEnd::Passed, end);
    EXPECT_EQ(content, ReadBytes(name)) << "with room, the save is complete";
    EXPECT_EQ(std::vector<std::string>{"file"}, FolderEntries(folder.Path())) << "no temporary";
  }
}

// In a sticky folder such as /tmp, a writable file of another user may be written but
// not replaced: the save writes it in place, and it stays that user's file.
TEST_F(OtherUsers, ASaveOverAnotherUsersFileInAStickyFolderSucceeds) {
  TSharedFolder folder(01777);
  for (const TSizedSave& path : WritePaths) {
    SCOPED_TRACE(path.what);
    const std::string name = folder.Path() + "/shared";
    const std::string content = LetterPattern(path.newSize, 3);
    WriteBytes(name, LetterPattern(path.oldSize, 4));
    chown(name.c_str(), ThirdUser, ThirdGroup);
    chmod(name.c_str(), 0666);
    const ino_t inode = InodeOf(name);

    TChildEnd end = AsSecondUser([&] { EXPECT_NO_THROW(path.save(name, content)); });
    EXPECT_EQ(TChildEnd::Passed, end);
    EXPECT_EQ(content, ReadBytes(name));
    EXPECT_EQ(inode, InodeOf(name));
    EXPECT_EQ(ThirdUser, OwnerOf(name).uid);
    EXPECT_EQ(std::vector<std::string>{"shared"}, FolderEntries(folder.Path())) << "no temporary";
  }
}

// A save over a file whose owner or group the saver cannot give to a new file keeps
// the file and with it its owner and group.
TEST_F(OtherUsers, ASaveKeepsTheOwnerAndGroupOfTheFile) {
  TSharedFolder folder(0777);
  const struct {
    const char* what;
    TOwner owner;
  } cases[] = {
      {"another user's file", {ThirdUser, ThirdGroup}},
      {"the saver's file in a group the saver is not in", {SecondUser, ThirdGroup}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string name = folder.Path() + "/owned.tvx";
    const std::string content = LetterPattern(RecordSize, 5);
    WriteBytes(name, LetterPattern(RecordSize, 6));
    chown(name.c_str(), c.owner.uid, c.owner.gid);
    chmod(name.c_str(), 0666);
    const ino_t inode = InodeOf(name);

    TChildEnd end = AsSecondUser([&] { EXPECT_NO_THROW(SaveRecordBytes(name, content)); });
    EXPECT_EQ(TChildEnd::Passed, end);
    EXPECT_EQ(content, ReadBytes(name));
    EXPECT_EQ(c.owner.uid, OwnerOf(name).uid);
    EXPECT_EQ(c.owner.gid, OwnerOf(name).gid);
    EXPECT_EQ(inode, InodeOf(name));
    EXPECT_EQ(std::vector<std::string>{"owned.tvx"}, FolderEntries(folder.Path()));
  }
  // The saver's own file is still replaced as a whole, with a new inode.
  const std::string own = folder.Path() + "/own.tvx";
  WriteBytes(own, LetterPattern(RecordSize, 7));
  chown(own.c_str(), SecondUser, SecondGroup);
  const ino_t inode = InodeOf(own);
  EXPECT_EQ(TChildEnd::Passed, AsSecondUser([&] { SaveRecordBytes(own, LetterPattern(RecordSize, 8)); }));
  EXPECT_EQ(LetterPattern(RecordSize, 8), ReadBytes(own));
  EXPECT_NE(inode, InodeOf(own));
  EXPECT_EQ(SecondUser, OwnerOf(own).uid);
}

}  // namespace

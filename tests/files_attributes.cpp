// What a file carries besides its bytes, through every save: a replacement takes the
// old file's ACL, its user attributes and its permission bits exactly, and a new file
// gets the rights a plain creation gets in its folder. The tests need a file system
// with ACLs and user attributes and are skipped, saying why, where there is none.
#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/stat.h>
#include <unistd.h>

#include "model/Global.h"
#include "model/Records.h"
#include "platform/Files.h"
#include "support/Attributes.h"
#include "support/ChildProcess.h"
#include "support/FileFixtures.h"
#include "support/Saves.h"

namespace {

struct TWritePath {
  const char* what;
  std::size_t size;
  void (*save)(const std::string& name, const std::string& content);
};

const TWritePath WritePaths[] = {
    {"record", RecordSize, SaveRecordBytes},
    {"start file", 24, SaveStartFileName},
    {"comment", 300, SaveCommentBytes},
};

struct TFileState {
  mode_t mode;
  ino_t inode;
  std::map<std::string, std::string> attributes;
};

TFileState StateOf(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(0, stat(path.c_str(), &st)) << path;
  return {st.st_mode & 07777, st.st_ino, AttributesOf(path)};
}

// The other user's entry: read and write for ThirdUser.
const std::string FileACL = ACLValue({{TACLEntry::Owner, 6},
                                      {TACLEntry::User, 6, ThirdUser},
                                      {TACLEntry::OwningGroup, 4},
                                      {TACLEntry::Mask, 6},
                                      {TACLEntry::Other, 0}});
const std::string FolderDefaultACL = ACLValue({{TACLEntry::Owner, 7},
                                               {TACLEntry::User, 6, ThirdUser},
                                               {TACLEntry::OwningGroup, 5},
                                               {TACLEntry::Mask, 7},
                                               {TACLEntry::Other, 5}});

class Attributes : public ::testing::Test {
 protected:
  void SetUp() override {
    if (folder_.Path().empty()) GTEST_SKIP() << "no folder with ACLs and user attributes: " << folder_.Why();
  }
  // A new empty folder inside the attribute folder, searchable by other users.
  std::string Folder() {
    std::string folder = folder_.Path() + "/case" + std::to_string(++cases_);
    EXPECT_EQ(0, mkdir(folder.c_str(), 0755));
    return folder;
  }

 private:
  TAttributeFolder folder_;
  int cases_ = 0;
};

// A 0640 file with an entry for another user, and user attributes: after a save the
// file has them all as before, the group bits included, and that user can still open
// it. A file without an ACL gets none, also in a folder whose default ACL a new file
// would inherit.
TEST_F(Attributes, ASaveKeepsExactlyWhatTheFileCarries) {
  const struct {
    const char* what;
    bool fileACL, folderDefault;
  } cases[] = {
      {"a file with an ACL and attributes", true, false},
      {"the same in a folder with a default ACL", true, true},
      {"a file without an ACL in a folder with a default ACL", false, true},
  };
  for (const auto& c : cases) {
    for (const TWritePath& path : WritePaths) {
      SCOPED_TRACE(std::string(c.what) + ", " + path.what);
      const std::string folder = Folder();
      const std::string name = folder + "/set", content = LetterPattern(path.size, 2);
      WriteBytes(name, LetterPattern(path.size, 1));
      chmod(name.c_str(), 0640);
      if (c.fileACL) {
        SetAttribute(name, AccessACL, FileACL);
        SetAttribute(name, "user.colour", "blue");
        SetAttribute(name, "user.empty", "");
      }
      if (c.folderDefault) SetAttribute(folder, DefaultACL, FolderDefaultACL);
      const TFileState before = StateOf(name);
      EXPECT_EQ(c.fileACL, before.attributes.count(AccessACL) == 1);

      path.save(name, content);
      EXPECT_EQ(content, ReadBytes(name));
      const TFileState after = StateOf(name);
      EXPECT_EQ(before.attributes, after.attributes);
      EXPECT_EQ(before.mode, after.mode);
      EXPECT_EQ(std::vector<std::string>{"set"}, FolderEntries(folder)) << "no temporary";
      if (c.fileACL && SecondUserUnavailable().empty()) {
        EXPECT_EQ(TChildEnd::Passed, RunAsUser(ThirdUser, ThirdGroup, [&] {
          int fd = open(name.c_str(), O_RDWR);
          EXPECT_GE(fd, 0) << "the user of the ACL's entry can still open it";
          if (fd >= 0) close(fd);
        }));
      }
    }
  }
}

// A new file gets what a plain creation (touch) gets in its folder: the umask without a
// default ACL, or the default ACL masked by the mode the creation asks for.
TEST_F(Attributes, ANewFileGetsTheRightsOfAPlainCreation) {
  const struct {
    const char* what;
    std::string folderDefault;  // empty: none
    mode_t umask;
  } cases[] = {
      {"no default ACL", "", 022},
      {"no default ACL, private umask", "", 077},
      {"a default ACL with another user", FolderDefaultACL, 022},
      {"a default ACL, private umask", FolderDefaultACL, 077},
      {"a default ACL with a narrow mask",
       ACLValue({{TACLEntry::Owner, 6},
                 {TACLEntry::User, 7, ThirdUser},
                 {TACLEntry::OwningGroup, 6},
                 {TACLEntry::Mask, 4},
                 {TACLEntry::Other, 0}}),
       022},
  };
  const mode_t saved = umask(022);
  for (const auto& c : cases) {
    for (const TWritePath& path : WritePaths) {
      SCOPED_TRACE(std::string(c.what) + ", " + path.what);
      const std::string folder = Folder();
      if (!c.folderDefault.empty()) SetAttribute(folder, DefaultACL, c.folderDefault);
      umask(c.umask);
      const std::string touched = folder + "/touched";
      int fd = open(touched.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666);
      ASSERT_GE(fd, 0);
      close(fd);
      const std::string name = folder + "/saved";
      path.save(name, LetterPattern(path.size, 3));
      umask(022);
      const TFileState plain = StateOf(touched), saved = StateOf(name);
      EXPECT_EQ(plain.mode, saved.mode);
      EXPECT_EQ(plain.attributes, saved.attributes);
      EXPECT_EQ(!c.folderDefault.empty(), saved.attributes.count(AccessACL) == 1);
      EXPECT_EQ((std::vector<std::string>{"saved", "touched"}), FolderEntries(folder));
    }
  }
  umask(saved);
}

// Where an attribute cannot be read from the file or given to the replacement, the
// file is written in place and so keeps all it carries.
TEST_F(Attributes, AnAttributeThatCannotBeGivenSendsTheSaveInPlace) {
  const struct {
    TFileCall call;
    int error;
    bool fileACL, folderDefault;  // a removal needs an inherited ACL the file has not
  } cases[] = {
      {TFileCall::Flistxattr, EIO, true, false},
      {TFileCall::Fgetxattr, EACCES, true, false},
      {TFileCall::Fsetxattr, EPERM, true, false},
      {TFileCall::Fremovexattr, EPERM, false, true},
  };
  for (const auto& c : cases) {
    for (const TWritePath& path : WritePaths) {
      SCOPED_TRACE(std::string(path.what) + ", fault " + std::to_string(static_cast<int>(c.call)));
      const std::string folder = Folder();
      const std::string name = folder + "/set", content = LetterPattern(path.size, 5);
      WriteBytes(name, LetterPattern(path.size, 4));
      chmod(name.c_str(), 0640);
      if (c.fileACL) SetAttribute(name, AccessACL, FileACL);
      SetAttribute(name, "user.colour", "blue");
      if (c.folderDefault) SetAttribute(folder, DefaultACL, FolderDefaultACL);
      const TFileState before = StateOf(name);
      bool faulted = false;
      {
        CallFault fault([&](TFileCall call) {
          if (call != c.call) return 0;
          faulted = true;
          return c.error;
        });
        path.save(name, content);
      }
      EXPECT_TRUE(faulted);
      EXPECT_EQ(content, ReadBytes(name));
      const TFileState after = StateOf(name);
      EXPECT_EQ(before.inode, after.inode) << "written in place";
      EXPECT_EQ(before.attributes, after.attributes);
      EXPECT_EQ(before.mode, after.mode);
      EXPECT_EQ(std::vector<std::string>{"set"}, FolderEntries(folder)) << "no temporary";
    }
  }
}

// The inode flags a user gives a file (chattr +A, +S, +d) stay through every save: the
// replacement takes them, and where one cannot be read or given, the file is written in
// place and so keeps them. Skipped, saying why, on a file system without such flags.
TEST(InodeFlags, ASaveKeepsTheFlagsOfTheFile) {
  const std::string base = FreshFolder();
  const std::string why = InodeFlagsUnsupported(base);
  if (!why.empty()) GTEST_SKIP() << why;
  const struct {
    const char* what;
    long flags;
  } flagSets[] = {
      {"A", FS_NOATIME_FL}, {"S", FS_SYNC_FL}, {"d", FS_NODUMP_FL}, {"ASd", FS_NOATIME_FL | FS_SYNC_FL | FS_NODUMP_FL}};
  const struct {
    const char* what;
    TFileCall call;
    int error;  // 0: no fault
    bool inPlace;
  } ways[] = {
      {"replaced", TFileCall::Stat, 0, false},
      {"a flag that cannot be given", TFileCall::Setflags, EPERM, true},
      {"flags that cannot be read", TFileCall::Getflags, EIO, true},
  };
  int run = 0;
  for (const auto& set : flagSets) {
    for (const auto& way : ways) {
      for (const TWritePath& path : WritePaths) {
        SCOPED_TRACE(std::string(set.what) + ", " + way.what + ", " + path.what);
        const std::string folder = base + "/case" + std::to_string(++run);
        ASSERT_EQ(0, mkdir(folder.c_str(), 0755));
        const std::string name = folder + "/set", content = LetterPattern(path.size, 7);
        WriteBytes(name, LetterPattern(path.size, 6));
        SetInodeFlags(name, InodeFlagsOf(name) | set.flags);
        const long before = InodeFlagsOf(name);
        const ino_t inode = StateOf(name).inode;
        {
          CallFault fault([&](TFileCall call) { return call == way.call ? way.error : 0; });
          path.save(name, content);
        }
        EXPECT_EQ(content, ReadBytes(name));
        EXPECT_EQ(before, InodeFlagsOf(name)) << "the flags stay";
        EXPECT_EQ(way.inPlace, inode == StateOf(name).inode) << "written in place, or replaced";
        EXPECT_EQ(std::vector<std::string>{"set"}, FolderEntries(folder)) << "no temporary";
      }
    }
  }
}

}  // namespace

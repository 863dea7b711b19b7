// The recovery copy of a save that writes over the file itself (a hard-linked file, a
// folder the saver may not write in): where it lies and under which name, who may read
// it, that it goes when the save ends, that an earlier copy is never replaced, that a
// save without a place for a copy still writes, and that a real kill at any moment of
// a long save leaves the old or the new bytes at the name, or the old ones in a copy.
// Also: on a file system that cannot reserve room beyond a file's end, the file keeps
// its size, and so its old bytes, until the new ones are written.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "model/Global.h"
#include "model/Records.h"
#include "platform/Errors.h"
#include "platform/Files.h"
#include "support/ChildProcess.h"
#include "support/FileFixtures.h"
#include "support/Saves.h"

namespace {

const TSizedSave WritePaths[] = {
    {"record", 5000, RecordSize, SaveRecordBytes},
    {"start file", 60, 20, SaveStartFileName},
    {"comment", 20000, 19, SaveCommentBytes},
};

std::string Encoded(const std::string& path) {
  std::string name;
  for (char c : path) name += c == '%' ? "%25" : c == '/' ? "%2F" : std::string(1, c);
  return name;
}

struct TCopySeen {
  bool seen = false;
  std::string bytes;
  mode_t mode = 0;
  uid_t owner = 0;
};

// What lies under the name at the moment the file's first byte is overwritten.
TCopySeen CopyAtFirstWrite(const std::string& copy, const std::function<void()>& save) {
  TCopySeen seen;
  bool looked = false;
  CallFault fault([&](TFileCall call) {
    if (call == TFileCall::Pwrite && !looked) {
      looked = true;
      struct stat st {};
      if (stat(copy.c_str(), &st) == 0) {
        seen = {true, ReadBytes(copy), st.st_mode & 07777, st.st_uid};
      }
    }
    return 0;
  });
  save();
  EXPECT_TRUE(looked) << "the save wrote in place";
  return seen;
}

// Folders that the second user reaches too, and a state folder of the test's own, as
// $XDG_STATE_HOME, that the second user can make.
class Recovery : public ::testing::Test {
 protected:
  void SetUp() override {
    base_ = shared_.Path();
    state_ = base_ + "/state";
    setenv("XDG_STATE_HOME", state_.c_str(), 1);
  }
  void TearDown() override { unsetenv("XDG_STATE_HOME"); }
  std::string Folder() {
    std::string folder = base_ + "/case" + std::to_string(++cases_);
    EXPECT_EQ(0, mkdir(folder.c_str(), 0777));
    return folder;
  }
  std::string base_, state_;

 private:
  TSharedFolder shared_{0777};
  int cases_ = 0;
};

// Beside a hard-linked file, as its name with an ending; readable by the saver alone.
TEST_F(Recovery, ACopyLiesBesideTheFileWhileItIsOverwrittenAndGoesAfter) {
  for (const TSizedSave& path : WritePaths) {
    SCOPED_TRACE(path.what);
    const std::string folder = Folder(), name = folder + "/set.tvx";
    const std::string old = LetterPattern(path.oldSize, 1), content = LetterPattern(path.newSize, 2);
    WriteBytes(name, old);
    chmod(name.c_str(), 0664);
    ASSERT_EQ(0, link(name.c_str(), (folder + "/other.tvx").c_str()));
    const TCopySeen copy = CopyAtFirstWrite(folder + "/set.tvx.tolvo-recovery", [&] { path.save(name, content); });
    EXPECT_TRUE(copy.seen);
    EXPECT_TRUE(copy.bytes == old) << "the whole old bytes";
    EXPECT_EQ(0400u, copy.mode) << "for the saver's eyes only";
    EXPECT_EQ(geteuid(), copy.owner);
    EXPECT_TRUE(ReadBytes(folder + "/other.tvx") == content);
    EXPECT_EQ((std::vector<std::string>{"other.tvx", "set.tvx"}), FolderEntries(folder)) << "the copy is gone";
  }
}

// Where the saver may not make a file beside it, the copy goes to the state folder,
// named after the file's whole path; run as the second user where the test is root.
TEST_F(Recovery, ACopyOfAFileInAFolderWithoutWriteAccessLiesInTheStateFolder) {
  if (geteuid() == 0 && !SecondUserUnavailable().empty()) GTEST_SKIP() << SecondUserUnavailable();
  for (const TSizedSave& path : WritePaths) {
    SCOPED_TRACE(path.what);
    const std::string folder = Folder(), name = folder + "/100% set.tvx";
    const std::string old = LetterPattern(path.oldSize, 3), content = LetterPattern(path.newSize, 4);
    WriteBytes(name, old);
    if (geteuid() == 0) chown(name.c_str(), SecondUser, SecondGroup);
    chmod(folder.c_str(), 0555);
    const std::string copyName = state_ + "/tolvo/" + Encoded(name) + ".tolvo-recovery";
    const auto body = [&] {
      const TCopySeen copy = CopyAtFirstWrite(copyName, [&] { path.save(name, content); });
      EXPECT_TRUE(copy.seen) << copyName;
      EXPECT_TRUE(copy.bytes == old) << "the whole old bytes";
      EXPECT_EQ(0400u, copy.mode);
    };
    EXPECT_EQ(TChildEnd::Passed, geteuid() == 0 ? RunAsUser(SecondUser, SecondGroup, body) : RunInChild(body));
    chmod(folder.c_str(), 0777);
    EXPECT_TRUE(ReadBytes(name) == content);
    EXPECT_FALSE(PathExists(copyName)) << "the copy is gone";
    EXPECT_EQ(std::vector<std::string>{"100% set.tvx"}, FolderEntries(folder));
  }
}

// A copy that an earlier save left, stopped half-way, may hold the only old bytes of
// that save: it is never replaced. The next copy takes the next ending; where all nine
// beside the file are taken, the copy goes to the state folder.
TEST_F(Recovery, AnEarlierCopyIsNeverReplaced) {
  for (int earlier : {1, 9}) {
    SCOPED_TRACE(std::to_string(earlier) + " earlier copies");
    const std::string folder = Folder(), name = folder + "/set.tvx";
    const std::string old = LetterPattern(RecordSize, 5), content = LetterPattern(RecordSize, 6);
    WriteBytes(name, old);
    ASSERT_EQ(0, link(name.c_str(), (folder + "/other.tvx").c_str()));
    std::vector<std::string> entries = {"other.tvx", "set.tvx"};
    for (int copy = 1; copy <= earlier; ++copy) {
      const std::string ending = copy == 1 ? "" : "-" + std::to_string(copy);
      WriteBytes(name + ".tolvo-recovery" + ending, "an earlier save's old bytes " + ending);
      entries.push_back("set.tvx.tolvo-recovery" + ending);
    }
    std::sort(entries.begin(), entries.end());
    const std::string next = earlier < 9 ? name + ".tolvo-recovery-2"
                                         : state_ + "/tolvo/" + Encoded(name) + ".tolvo-recovery";
    const TCopySeen copy = CopyAtFirstWrite(next, [&] { SaveRecordBytes(name, content); });
    EXPECT_TRUE(copy.seen) << next;
    EXPECT_TRUE(copy.bytes == old);
    EXPECT_TRUE(ReadBytes(name) == content);
    EXPECT_EQ(entries, FolderEntries(folder)) << "the earlier copies stay, the new one is gone";
    for (int copy = 1; copy <= earlier; ++copy) {
      const std::string ending = copy == 1 ? "" : "-" + std::to_string(copy);
      EXPECT_EQ("an earlier save's old bytes " + ending, ReadBytes(name + ".tolvo-recovery" + ending));
    }
    EXPECT_FALSE(PathExists(next));
  }
}

// Where no copy can be made anywhere (no name for one beside the file nor in the state
// folder), the save writes in place all the same and leaves nothing behind.
TEST_F(Recovery, WithoutAPlaceForACopyTheSaveStillWrites) {
  for (const TSizedSave& path : WritePaths) {
    SCOPED_TRACE(path.what);
    const std::string folder = Folder(), name = folder + "/set.tvx";
    const std::string content = LetterPattern(path.newSize, 8);
    WriteBytes(name, LetterPattern(path.oldSize, 7));
    ASSERT_EQ(0, link(name.c_str(), (folder + "/other.tvx").c_str()));
    int refused = 0;
    {
      CallFault fault([&](TFileCall call) {
        if (call != TFileCall::Link) return 0;
        ++refused;
        return EIO;
      });
      path.save(name, content);
    }
    EXPECT_EQ(2, refused) << "a copy was tried beside the file and in the state folder";
    EXPECT_TRUE(ReadBytes(folder + "/other.tvx") == content);
    EXPECT_EQ((std::vector<std::string>{"other.tvx", "set.tvx"}), FolderEntries(folder));
    EXPECT_TRUE(FolderEntries(state_ + "/tolvo").empty()) << "no temporary of a copy stays";
  }
}

// On a file system that cannot reserve room beyond a file's end (ramfs, many FUSE and
// network file systems), the reservation keeps the file at its size: until the new
// bytes are written it holds its old bytes, and no zeros after them.
TEST_F(Recovery, WithoutRoomBeyondTheEndTheFileKeepsItsSizeUntilTheWrite) {
  for (const TSizedSave& path : {TSizedSave{"start file, longer", 20, 60, SaveStartFileName},
                                 TSizedSave{"comment, longer", 19, 20000, SaveCommentBytes}}) {
    SCOPED_TRACE(path.what);
    const std::string folder = Folder(), name = folder + "/set.tvx";
    const std::string old = LetterPattern(path.oldSize, 9), content = LetterPattern(path.newSize, 10);
    WriteBytes(name, old);
    ASSERT_EQ(0, link(name.c_str(), (folder + "/other.tvx").c_str()));
    bool reserved = false, looked = false;
    std::string before;
    {
      CallFault fault([&](TFileCall call) {
        if (call == TFileCall::Fallocate) {
          reserved = true;
          return EOPNOTSUPP;
        }
        if (call == TFileCall::Pwrite && !looked) {
          looked = true;
          before = ReadBytes(name);
        }
        return 0;
      });
      path.save(name, content);
    }
    EXPECT_TRUE(reserved && looked);
    EXPECT_EQ(old.size(), before.size()) << "the size is kept until the write";
    EXPECT_TRUE(before == old);
    EXPECT_TRUE(ReadBytes(name) == content);
  }
}

// A save onto a link to a file of /proc, which cannot be written at an offset: the
// error names the seek, and no copy stays, as nothing of the file was changed (though
// its old bytes could not be put back either).
TEST_F(Recovery, ASaveOntoAProcessFileNamesTheSeekErrorAndLeavesNoCopy) {
  const std::string link = Folder() + "/status.tvx";
  ASSERT_EQ(0, symlink("/proc/self/status", link.c_str()));
  TTypedFile file;
  file.Assign(link);
  const int created = file.Rewrite(RecordSize);
  if (created != 0) GTEST_SKIP() << "this user may not open /proc/self/status for writing (" << created << ")";
  const std::string record(RecordSize, 'r');
  EXPECT_EQ(0, file.Write(record.data()));
  EXPECT_EQ(156, file.Close());
  EXPECT_EQ("I/O error 156", IOErrorText(156));
  EXPECT_TRUE(FolderEntries(state_ + "/tolvo").empty()) << "no copy stays";
}

// A real kill (SIGKILL) at random moments of a long overwrite of a hard-linked
// comment, from its first write on, inside the writes included: the name holds the
// old or the new bytes, or the copy beside it holds the old ones whole.
TEST_F(Recovery, AKillAtAnyMomentLeavesTheOldOrTheNewBytesOrACopyOfTheOld) {
  const std::string old = LetterPattern(4 << 20, 11), content = LetterPattern(3 << 20, 12);
  using Clock = std::chrono::steady_clock;
  // How long the overwrite takes here from its first write, to spread the kills over it.
  const std::string timed = Folder() + "/timed.txt";
  WriteBytes(timed, old);
  ASSERT_EQ(0, link(timed.c_str(), (timed + ".other").c_str()));
  Clock::time_point firstWrite;
  {
    bool seen = false;
    CallFault fault([&](TFileCall call) {
      if (call == TFileCall::Pwrite && !seen) {
        seen = true;
        firstWrite = Clock::now();
      }
      return 0;
    });
    SaveCommentBytes(timed, content);
  }
  const long took = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - firstWrite).count();
  std::mt19937 pick(19);
  std::uniform_int_distribution<long> moment(0, took);
  int torn = 0, atOld = 0, atNew = 0, inCopy = 0;
  for (int round = 0; round < 40; ++round) {
    const std::string folder = Folder(), name = folder + "/set.txt", copy = name + ".tolvo-recovery";
    WriteBytes(name, old);
    ASSERT_EQ(0, link(name.c_str(), (folder + "/other.txt").c_str()));
    int started[2];
    ASSERT_EQ(0, pipe(started));
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
      bool told = false;
      SetFileCallFaultForTesting([&](TFileCall call) {
        if (call == TFileCall::Pwrite && !told) told = write(started[1], "w", 1) == 1;
        return 0;
      });
      SaveCommentBytes(name, content);
      _exit(0);
    }
    close(started[1]);
    char byte;
    const bool writing = read(started[0], &byte, 1) == 1;
    close(started[0]);
    std::this_thread::sleep_for(std::chrono::microseconds(moment(pick)));
    kill(child, SIGKILL);
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
    }
    EXPECT_TRUE(writing) << "the save wrote in place";
    const std::string now = ReadBytes(name);
    if (now == content) ++atNew;
    else if (now == old) ++atOld;
    else if (PathExists(copy) && ReadBytes(copy) == old) ++inCopy;
    else ++torn;
  }
  EXPECT_EQ(0, torn) << atOld << " old, " << atNew << " new, " << inCopy << " torn with the old bytes in a copy";
  std::printf("40 kills over %ld us: %d at the old bytes, %d at the new, %d torn with the old bytes in a copy\n",
              took, atOld, atNew, inCopy);
}

}  // namespace

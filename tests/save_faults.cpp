// Every save under failing system calls: each call of the save fails in turn, and in
// pairs where the first failure sends the save down another way (no temporary
// possible, a refused rename, an attribute that cannot be given, no recovery copy
// where it was tried first, no room beyond the file's end) and a later call fails
// too. Whatever fails, the target holds its old bytes or the complete new content and
// all it carried, the save reports an error exactly when the new content is not in
// place, and neither a temporary nor a recovery copy stays behind. And whenever the
// save is stopped, at any call of any of these schedules or by a real kill, the name
// holds the old bytes or the complete new content, or nothing where it held nothing,
// or a recovery copy holds the old bytes whole. Every overwrite in place keeps such a
// copy, save where the faults left no place for one or the file could only be opened
// for writing; only then may a stop leave the name torn.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <linux/fs.h>
#include <map>
#include <memory>
#include <set>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "model/Global.h"
#include "model/Records.h"
#include "platform/Errors.h"
#include "platform/Files.h"
#include "support/Attributes.h"
#include "support/ChildProcess.h"
#include "support/FileFixtures.h"
#include "support/Saves.h"

namespace {

std::string Pattern(std::size_t size, int seed) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 11 + seed) % 256);
  return bytes;
}

// The four ways the program writes a file, each with what it leaves and what it writes:
// new content as long as the old, longer and shorter.
struct TWritePath {
  const char* what;
  std::string old, content;
  void (*save)(const std::string& name, const std::string& content);
};

const TWritePath WritePaths[] = {
    {"record", Pattern(RecordSize, 1), Pattern(RecordSize, 2), SaveRecordBytes},
    {"record over a longer file", Pattern(5000, 3), Pattern(RecordSize, 4), SaveRecordBytes},
    {"start file", "/old/set.tvx", "/home/ann/sets/ring.tvx", SaveStartFileName},
    {"start file, shorter", "/home/user/sets/a-much-longer-set-name.tvx", "/home/user/b.tvx", SaveStartFileName},
    {"start file, creation untested", "/old/set.tvx", "/home/ann/sets/ring.tvx", SaveStartFileNameUntested},
    {"comment", std::string(40, 'o') + "\r\n", "first line\r\nsecond line\r\n" + std::string(300, 'n'),
     SaveCommentBytes},
    {"comment, shorter", std::string(2000, 'o') + "\r\n", "short comment\r\n", SaveCommentBytes},
};

// Where the save goes: the name saved to, the file that must hold the bytes, and the
// other names that must see the same bytes. WithAttributes is an existing file with an
// ACL entry for another user, a user attribute and, where the file system keeps them,
// the inode flag A.
enum class TTarget { Existing, New, SymbolicLink, HardLinked, ReadOnlyFolder, WithAttributes };

struct TLayout {
  std::string name, file;
  std::vector<std::string> alsoNames, entries;  // entries: the folder's names afterwards
  bool exists;
  std::map<std::string, std::string> attributes;  // what the file carries
  long flags;                                      // its inode flags, -1 where none
};

const std::string FileACL = ACLValue({{TACLEntry::Owner, 6},
                                      {TACLEntry::User, 4, ThirdUser},
                                      {TACLEntry::OwningGroup, 4},
                                      {TACLEntry::Mask, 4},
                                      {TACLEntry::Other, 0}});

TLayout MakeTarget(TTarget target, const std::string& folder, const std::string& old) {
  TLayout l{folder + "/set", folder + "/set", {}, {"set"}, true, {}, -1};
  switch (target) {
    case TTarget::New:
      l.exists = false;
      break;
    case TTarget::SymbolicLink:
      l.name = folder + "/link";
      symlink("set", l.name.c_str());
      l.entries = {"link", "set"};
      break;
    case TTarget::HardLinked:
      l.alsoNames = {folder + "/other"};
      l.entries = {"other", "set"};
      break;
    case TTarget::Existing:
    case TTarget::ReadOnlyFolder:
    case TTarget::WithAttributes:
      break;
  }
  if (l.exists) {
    WriteBytes(l.file, old);
    chmod(l.file.c_str(), 0640);
    for (const std::string& other : l.alsoNames) link(l.file.c_str(), other.c_str());
  }
  if (target == TTarget::WithAttributes) {
    SetAttribute(l.file, AccessACL, FileACL);
    SetAttribute(l.file, "user.colour", "blue");
    if (InodeFlagsUnsupported(folder).empty()) SetInodeFlags(l.file, InodeFlagsOf(l.file) | FS_NOATIME_FL);
  }
  if (l.exists) l.attributes = AttributesOf(l.file);
  if (l.exists) l.flags = InodeFlagsOf(l.file);
  return l;
}

// The errors each call fails with: a full disk or the size limit where it writes or
// reserves, a refusal where it creates or replaces, a device error elsewhere; a rename
// is refused in every way that sends the save in place, and also plainly fails.
std::vector<int> ErrorsFor(TFileCall call) {
  switch (call) {
    case TFileCall::Write: case TFileCall::Pwrite: return {ENOSPC, EFBIG};
    case TFileCall::Fallocate: return {ENOSPC, EFBIG, EOPNOTSUPP};
    case TFileCall::Open: case TFileCall::Mkstemp: return {EACCES};
    case TFileCall::Fchown: case TFileCall::Fchmod: return {EPERM};
    case TFileCall::Fsetxattr: case TFileCall::Fremovexattr: case TFileCall::Setflags: return {EPERM};
    case TFileCall::Rename: return {EPERM, EIO, EBUSY, EXDEV};
    case TFileCall::Unlink: return {};  // a temporary that cannot be removed stays; a kill is tried
    default: return {EIO};
  }
}

// Where the saves of these tests put the recovery copies that cannot lie beside their
// file: $XDG_STATE_HOME/tolvo, the variable set by each test.
std::string StateFolder() {
  const char* state = std::getenv("XDG_STATE_HOME");
  return std::string(state ? state : "") + "/tolvo";
}

// The names a recovery copy of a file may have: beside it, its name with an ending,
// or in the state folder, its whole path with '%' and '/' written as %25 and %2F.
std::vector<std::string> RecoveryNames(const std::string& file) {
  std::string encoded;
  for (char c : file) encoded += c == '%' ? "%25" : c == '/' ? "%2F" : std::string(1, c);
  std::vector<std::string> names;
  for (int copy = 1; copy <= 9; ++copy) {
    const std::string ending = ".tolvo-recovery" + (copy == 1 ? std::string() : "-" + std::to_string(copy));
    names.push_back(file + ending);
    names.push_back(StateFolder() + "/" + encoded + ending);
  }
  return names;
}

bool ARecoveryCopyHolds(const std::string& file, const std::string& old) {
  for (const std::string& name : RecoveryNames(file))
    if (PathExists(name) && ReadBytes(name) == old) return true;
  return false;
}

// What a stop of the save at this moment would leave; empty when the name holds the
// old bytes, the complete new content, or nothing where there was nothing, or when a
// recovery copy holds the old bytes whole.
std::string TornState(const TLayout& layout, const std::string& old, const std::string& content) {
  struct stat st {};
  if (stat(layout.name.c_str(), &st) != 0) return layout.exists ? "the name is gone" : "";
  const std::string now = ReadBytes(layout.name);
  if (now == content || (layout.exists && now == old)) return "";
  if (layout.exists && ARecoveryCopyHolds(layout.file, old)) return "";
  return "the name holds " + std::to_string(now.size()) + " bytes that are neither old nor new, and no copy the old";
}

using TFaults = std::vector<std::pair<std::size_t, int>>;

// Whether a save with these faults gave a recovery copy its name.
bool CopyNamed(const std::vector<TFileCall>& calls, const TFaults& faults) {
  for (std::size_t k = 0; k < calls.size(); ++k) {
    if (calls[k] != TFileCall::Link) continue;
    bool faulted = false;
    for (const auto& f : faults) faulted = faulted || f.first == k;
    if (!faulted) return true;
  }
  return false;
}

// Whether an overwrite in place would keep a copy of the old bytes: unless the file
// could only be opened for writing (a fault at its opening for reading and writing),
// so its old bytes were never read, or the faults left no place for a copy, with one
// fault at a step of making a copy for each place the layout has (beside the file where
// its folder takes new files, and the state folder). Only where no copy is kept may a
// stop leave the name torn.
bool CopyExpected(TTarget target, const std::vector<TFileCall>& calls, const TFaults& faults) {
  if (std::find(calls.begin(), calls.end(), TFileCall::Pread) == calls.end()) return false;
  int hits = 0;
  for (const auto& f : faults) {
    switch (f.first < calls.size() ? calls[f.first] : TFileCall::Stat) {
      case TFileCall::Open: case TFileCall::Mkstemp: case TFileCall::Write: case TFileCall::Fsync:
      case TFileCall::Close: case TFileCall::Link:
        ++hits;
        break;
      default: break;
    }
  }
  return hits < (target == TTarget::ReadOnlyFolder ? 1 : 2);
}

// Which calls of one save fail, counted from 0; records every call made, and what a
// stop before each call would have left.
struct TSchedule {
  TFaults faults;
  std::vector<TFileCall> calls;
  std::function<std::string()> tornState;
  std::string firstTorn;
  int operator()(TFileCall call) {
    const std::size_t index = calls.size();
    calls.push_back(call);
    if (firstTorn.empty()) {
      std::string torn = tornState();
      if (!torn.empty()) firstTorn = "stopped before call " + std::to_string(index) + ": " + torn;
    }
    for (const auto& f : faults)
      if (f.first == index) return f.second;
    return 0;
  }
};

std::string Describe(const TFaults& faults, const std::vector<TFileCall>& calls) {
  std::string text;
  for (const auto& f : faults)
    text += "call " + std::to_string(f.first) + " (kind " +
            std::to_string(f.first < calls.size() ? static_cast<int>(calls[f.first]) : -1) + ") fails with " +
            std::strerror(f.second) + "; ";
  return text;
}

// A new folder with the target laid out in it.
struct TRun {
  std::string folder;
  TLayout layout;
};

TRun Prepare(const TWritePath& path, TTarget target, const std::string& base) {
  static int runs = 0;
  const std::string folder = base + "/run" + std::to_string(++runs);
  mkdir(folder.c_str(), 0777);
  TRun run{folder, MakeTarget(target, folder, path.old)};
  if (target == TTarget::ReadOnlyFolder) chmod(folder.c_str(), 0555);
  return run;
}

// One save under one schedule, with every promise checked; returns the calls made.
std::vector<TFileCall> SaveAndCheck(const TWritePath& path, TTarget target, const std::string& base,
                      const TFaults& faults) {
  const TRun run = Prepare(path, target, base);
  const TLayout& layout = run.layout;

  auto schedule = std::make_shared<TSchedule>();
  schedule->faults = faults;
  schedule->tornState = [&] { return TornState(layout, path.old, path.content); };
  SetFileCallFaultForTesting([schedule](TFileCall call) { return (*schedule)(call); });
  bool failed = false;
  try {
    path.save(layout.name, path.content);
  } catch (const Exception&) {
    failed = true;
  }
  SetFileCallFaultForTesting(nullptr);

  SCOPED_TRACE(Describe(faults, schedule->calls));
  const std::vector<TFileCall>& calls = schedule->calls;
  const bool inPlace = std::find(calls.begin(), calls.end(), TFileCall::Pwrite) != calls.end();
  if (!inPlace || CopyExpected(target, calls, faults)) {
    EXPECT_EQ("", schedule->firstTorn) << "a stop during the save leaves the old or the new content";
  }
  if (inPlace && CopyExpected(target, calls, faults)) {
    EXPECT_TRUE(CopyNamed(calls, faults)) << "an overwrite in place keeps a copy of the old bytes";
  }
  const bool present = PathExists(layout.file);
  const std::string now = present ? ReadBytes(layout.file) : std::string();
  if (failed) {
    EXPECT_EQ(layout.exists, present) << "a failed save leaves a new name untaken";
    EXPECT_EQ(layout.exists ? path.old : std::string(), now) << "a failed save leaves the old bytes";
  } else {
    EXPECT_TRUE(present);
    EXPECT_EQ(path.content, now) << "a save reported done is complete";
  }
  for (const std::string& other : layout.alsoNames) EXPECT_EQ(now, ReadBytes(other)) << other;
  if (present && layout.exists) {
    struct stat st {};
    stat(layout.file.c_str(), &st);
    EXPECT_EQ(0640u, st.st_mode & 07777) << "the permissions stay";
    EXPECT_EQ(layout.attributes, AttributesOf(layout.file)) << "the attributes stay";
    EXPECT_EQ(layout.flags, InodeFlagsOf(layout.file)) << "the inode flags stay";
  }
  if (target == TTarget::SymbolicLink) {
    struct stat st {};
    EXPECT_TRUE(lstat(layout.name.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) << "the link stays a link";
  }
  std::vector<std::string> expected = layout.entries;
  if (!layout.exists && !present) expected.clear();
  EXPECT_EQ(expected, FolderEntries(run.folder)) << "no temporary is left";
  for (const std::string& copy : RecoveryNames(layout.file)) EXPECT_FALSE(PathExists(copy)) << copy << " is left";
  chmod(run.folder.c_str(), 0777);
  return schedule->calls;
}

// The save killed (SIGKILL) just before call `at`, with the faults before it: the name
// holds what a stop there may leave. A temporary may stay; nothing is left to remove it.
void KillAndCheck(const TWritePath& path, TTarget target, const std::string& base,
                  const TFaults& faults, const std::vector<TFileCall>& calls,
                  std::size_t at) {
  const TRun run = Prepare(path, target, base);
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    auto schedule = std::make_shared<TSchedule>();
    schedule->faults = faults;
    schedule->tornState = [] { return std::string(); };
    SetFileCallFaultForTesting([schedule, at](TFileCall call) {
      if (schedule->calls.size() == at) kill(getpid(), SIGKILL);
      return (*schedule)(call);
    });
    try {
      path.save(run.layout.name, path.content);
    } catch (const Exception&) {
    }
    _exit(0);
  }
  int status = 0;
  while (waitpid(child, &status, 0) < 0) {
  }
  SCOPED_TRACE("killed before call " + std::to_string(at) + " (kind " + std::to_string(static_cast<int>(calls[at])) +
               "), " + Describe(faults, calls));
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the save ended before the kill";
  const bool inPlace = std::find(calls.begin(), calls.end(), TFileCall::Pwrite) != calls.end();
  if (!inPlace || CopyExpected(target, calls, faults) || CopyNamed(calls, faults)) {
    EXPECT_EQ("", TornState(run.layout, path.old, path.content));
  }
  for (const std::string& other : run.layout.alsoNames)
    EXPECT_EQ(ReadBytes(run.layout.file), ReadBytes(other)) << other;
  chmod(run.folder.c_str(), 0777);
}

// The failures that send the save to another way: overwriting the file itself (no
// temporary, a refused rename, or a replacement that cannot carry what the file
// carries), a recovery copy in its second place (no temporary or no name for it in its
// first), or a reservation only within the file's size. (A file that cannot be opened
// for reading is written in place too, but nothing can put its old bytes back after a
// late failure, so it has no pairs.)
bool ChangesTheWay(TFileCall call, int error) {
  switch (call) {
    case TFileCall::Fallocate: return error == EOPNOTSUPP;
    case TFileCall::Link:
    case TFileCall::Mkstemp: case TFileCall::Fchown: case TFileCall::Fchmod: case TFileCall::Flistxattr:
    case TFileCall::Fgetxattr: case TFileCall::Fsetxattr: case TFileCall::Fremovexattr:
    case TFileCall::Getflags: case TFileCall::Setflags:
      return true;
    case TFileCall::Rename: return error == EPERM || error == EBUSY || error == EXDEV;
    default: return false;
  }
}

// Single faults at every call, then pairs behind each failure that changes the way; a
// kill before every call of the save's own way and of each way a fault sends it.
// Several failures lead to the same way on (an attribute or an owner that cannot be
// given, a refused rename: each goes on to the overwrite in place, whose calls do not
// depend on which it was), so a kill before each of its calls is tried once per way.
void RunSchedules(const TWritePath& path, TTarget target, const std::string& base) {
  const std::vector<TFileCall> calls = SaveAndCheck(path, target, base, {});
  for (std::size_t at = 0; at < calls.size(); ++at) KillAndCheck(path, target, base, {}, calls, at);
  std::set<std::vector<TFileCall>> killedWays;
  for (std::size_t i = 0; i < calls.size(); ++i) {
    for (int error : ErrorsFor(calls[i])) {
      const std::vector<TFileCall> after = SaveAndCheck(path, target, base, {{i, error}});
      if (!ChangesTheWay(calls[i], error)) continue;
      const bool newWay = killedWays.insert(std::vector<TFileCall>(after.begin() + i + 1, after.end())).second;
      for (std::size_t j = i + 1; j < after.size(); ++j) {
        if (newWay) KillAndCheck(path, target, base, {{i, error}}, after, j);
        for (int second : ErrorsFor(after[j])) SaveAndCheck(path, target, base, {{i, error}, {j, second}});
      }
    }
  }
}

class SaveFaults : public ::testing::TestWithParam<TTarget> {};

TEST_P(SaveFaults, OldFileIntactOrNewFileCompleteAndTheErrorSaysWhich) {
  const TTarget target = GetParam();
  const auto runAll = [&](const std::string& base) {
    setenv("XDG_STATE_HOME", (base + "/state").c_str(), 1);
    for (const TWritePath& path : WritePaths) {
      SCOPED_TRACE(path.what);
      RunSchedules(path, target, base);
    }
  };
  if (target == TTarget::WithAttributes) {
    TAttributeFolder folder;
    if (folder.Path().empty()) GTEST_SKIP() << "no folder with ACLs and user attributes: " << folder.Why();
    runAll(folder.Path());
  } else if (target != TTarget::ReadOnlyFolder) {
    runAll(FreshFolder());
  } else if (geteuid() != 0) {
    runAll(FreshFolder());  // a folder without write access is one for us too
  } else {
    // Root writes in any folder: the saves run as the second user.
    const std::string why = SecondUserUnavailable();
    if (!why.empty()) GTEST_SKIP() << why;
    TSharedFolder shared(0777);
    EXPECT_EQ(TChildEnd::Passed, RunAsUser(SecondUser, SecondGroup, [&] { runAll(shared.Path()); }, 300));
  }
}

std::string TargetName(const ::testing::TestParamInfo<TTarget>& info) {
  static const char* const names[] = {"Existing",   "New",           "SymbolicLink",
                                      "HardLinked", "ReadOnlyFolder", "WithAttributes"};
  return names[static_cast<int>(info.param)];
}

INSTANTIATE_TEST_SUITE_P(Targets, SaveFaults,
                         ::testing::Values(TTarget::Existing, TTarget::New, TTarget::SymbolicLink,
                                           TTarget::HardLinked, TTarget::ReadOnlyFolder,
                                           TTarget::WithAttributes),
                         TargetName);

}  // namespace

// Every save under failing system calls: each call of the save fails in turn, and in
// pairs where the first failure sends the save down its second way (no temporary
// possible, a refused rename) and a later call fails too. Whatever fails, the target
// holds its old bytes or the complete new content, the save reports an error exactly
// when the new content is not in place, and no temporary stays behind.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <memory>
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

std::string Pattern(std::size_t size, int seed) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 11 + seed) % 256);
  return bytes;
}

// The four ways the program writes a file, each with what it leaves and what it writes.
struct TWritePath {
  const char* what;
  std::string old, content;
  void (*save)(const std::string& name, const std::string& content);
};

const TWritePath WritePaths[] = {
    {"record", Pattern(RecordSize, 1), Pattern(RecordSize, 2), SaveRecordBytes},
    {"start file", "/old/set.tvx", "/home/ann/sets/ring.tvx", SaveStartFileName},
    {"start file, creation untested", "/old/set.tvx", "/home/ann/sets/ring.tvx", SaveStartFileNameUntested},
    {"comment", std::string(40, 'o') + "\r\n", "first line\r\nsecond line\r\n" + std::string(300, 'n'),
     SaveCommentBytes},
};

// Where the save goes: the name saved to, the file that must hold the bytes, and the
// other names that must see the same bytes.
enum class TTarget { Existing, New, SymbolicLink, HardLinked, ReadOnlyFolder };

struct TLayout {
  std::string name, file;
  std::vector<std::string> alsoNames, entries;  // entries: the folder's names afterwards
  bool exists;
};

TLayout MakeTarget(TTarget target, const std::string& folder, const std::string& old) {
  TLayout l{folder + "/set", folder + "/set", {}, {"set"}, true};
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
      break;
  }
  if (l.exists) {
    WriteBytes(l.file, old);
    chmod(l.file.c_str(), 0640);
    for (const std::string& other : l.alsoNames) link(l.file.c_str(), other.c_str());
  }
  return l;
}

// The error each call fails with: a full disk where it writes or reserves, a refusal
// where it creates or replaces, a device error elsewhere.
int ErrorFor(TFileCall call) {
  switch (call) {
    case TFileCall::Write: case TFileCall::Pwrite: case TFileCall::Fallocate: return ENOSPC;
    case TFileCall::Open: case TFileCall::Mkstemp: return EACCES;
    case TFileCall::Fchown: case TFileCall::Fchmod: case TFileCall::Rename: return EPERM;
    default: return EIO;
  }
}

// Which calls of one save fail, counted from 0; records every call made.
struct TSchedule {
  std::vector<std::pair<std::size_t, int>> faults;
  std::vector<TFileCall> calls;
  int operator()(TFileCall call) {
    const std::size_t index = calls.size();
    calls.push_back(call);
    for (const auto& f : faults)
      if (f.first == index) return f.second;
    return 0;
  }
};

std::string Describe(const std::vector<std::pair<std::size_t, int>>& faults, const std::vector<TFileCall>& calls) {
  std::string text;
  for (const auto& f : faults)
    text += "call " + std::to_string(f.first) + " (kind " +
            std::to_string(f.first < calls.size() ? static_cast<int>(calls[f.first]) : -1) + ") fails with " +
            std::strerror(f.second) + "; ";
  return text;
}

// One save under one schedule, with every promise checked; returns the calls made.
std::vector<TFileCall> SaveAndCheck(const TWritePath& path, TTarget target, const std::string& base,
                                    const std::vector<std::pair<std::size_t, int>>& faults) {
  static int runs = 0;
  const std::string folder = base + "/run" + std::to_string(++runs);
  mkdir(folder.c_str(), 0777);
  const TLayout layout = MakeTarget(target, folder, path.old);
  if (target == TTarget::ReadOnlyFolder) chmod(folder.c_str(), 0555);

  auto schedule = std::make_shared<TSchedule>();
  schedule->faults = faults;
  SetFileCallFaultForTesting([schedule](TFileCall call) { return (*schedule)(call); });
  bool failed = false;
  try {
    path.save(layout.name, path.content);
  } catch (const Exception&) {
    failed = true;
  }
  SetFileCallFaultForTesting(nullptr);

  SCOPED_TRACE(Describe(faults, schedule->calls));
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
  }
  if (target == TTarget::SymbolicLink) {
    struct stat st {};
    EXPECT_TRUE(lstat(layout.name.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) << "the link stays a link";
  }
  std::vector<std::string> expected = layout.entries;
  if (!layout.exists && !present) expected.clear();
  EXPECT_EQ(expected, FolderEntries(folder)) << "no temporary is left";
  chmod(folder.c_str(), 0777);
  return schedule->calls;
}

// Single faults at every call, then pairs behind each failure that changes the way.
void RunSchedules(const TWritePath& path, TTarget target, const std::string& base) {
  const std::vector<TFileCall> calls = SaveAndCheck(path, target, base, {});
  for (std::size_t i = 0; i < calls.size(); ++i) {
    std::vector<int> errors = {ErrorFor(calls[i])};
    if (calls[i] == TFileCall::Rename) errors.push_back(EIO);  // refused, and plainly failed
    for (int error : errors) {
      const std::vector<TFileCall> after = SaveAndCheck(path, target, base, {{i, error}});
      const bool changesWay = calls[i] == TFileCall::Mkstemp || (calls[i] == TFileCall::Rename && error == EPERM);
      if (!changesWay) continue;
      for (std::size_t j = i + 1; j < after.size(); ++j)
        SaveAndCheck(path, target, base, {{i, error}, {j, ErrorFor(after[j])}});
    }
  }
}

class SaveFaults : public ::testing::TestWithParam<TTarget> {};

TEST_P(SaveFaults, OldFileIntactOrNewFileCompleteAndTheErrorSaysWhich) {
  const TTarget target = GetParam();
  const auto runAll = [&](const std::string& base) {
    for (const TWritePath& path : WritePaths) {
      SCOPED_TRACE(path.what);
      RunSchedules(path, target, base);
    }
  };
  if (target != TTarget::ReadOnlyFolder) {
    runAll(FreshFolder());
  } else if (geteuid() != 0) {
    runAll(FreshFolder());  // a folder without write access is one for us too
  } else {
    // Root writes in any folder: the saves run as the second user.
    const std::string why = SecondUserUnavailable();
    if (!why.empty()) GTEST_SKIP() << why;
    TSharedFolder shared(0777);
    EXPECT_EQ(TChildEnd::Passed, RunAsUser(SecondUser, SecondGroup, [&] { runAll(shared.Path()); }, 120));
  }
}

std::string TargetName(const ::testing::TestParamInfo<TTarget>& info) {
  static const char* const names[] = {"Existing", "New", "SymbolicLink", "HardLinked", "ReadOnlyFolder"};
  return names[static_cast<int>(info.param)];
}

INSTANTIATE_TEST_SUITE_P(Targets, SaveFaults,
                         ::testing::Values(TTarget::Existing, TTarget::New, TTarget::SymbolicLink,
                                           TTarget::HardLinked, TTarget::ReadOnlyFolder),
                         TargetName);

}  // namespace

/*
 * Forks the test program to run a body under an alarm, optionally after switching to another uid
 * and gid, and maps the child's wait status to a TChildEnd. Run serves both RunInChild and
 * RunAsUser; only their prepare step differs, and it runs in the child after the alarm is set.
 * SecondUserUnavailable tests the switch once in a short-lived child and caches the answer.
 */
#include "support/ChildProcess.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The child's verdict; 3 says the switch of user failed.
constexpr int ChildPassed = 0, ChildFailed = 1, ChildCannotSwitch = 3;

TChildEnd Run(const std::function<bool()>& prepare, const std::function<void()>& body, unsigned timeLimit) {
  // Flushing before fork keeps output buffered in the parent from being written again by the
  // child.
  std::fflush(nullptr);
  pid_t child = fork();
  if (child < 0) {
    ADD_FAILURE() << "cannot fork";
    return TChildEnd::Failed;
  }
  if (child == 0) {
    // SIGALRM's default action kills the child, which the parent reports as TimedOut.
    alarm(timeLimit);
    int verdict = ChildCannotSwitch;
    if (prepare()) {
      try {
        body();
      } catch (const std::exception& e) {
        ADD_FAILURE() << "exception in the child: " << e.what();
      }
      // HasFailure covers the whole current test, so a failure recorded before the fork also makes
      // the child end Failed.
      verdict = ::testing::Test::HasFailure() ? ChildFailed : ChildPassed;
    }
    std::fflush(nullptr);
    // _exit ends the copy at once, so it never returns to gtest to run the remaining tests.
    _exit(verdict);
  }
  int status = 0;
  // waitpid is retried until it succeeds, for example after an interrupted call.
  while (waitpid(child, &status, 0) < 0) {
  }
  if (WIFSIGNALED(status) && WTERMSIG(status) == SIGALRM) return TChildEnd::TimedOut;
  if (WIFSIGNALED(status)) {
    std::printf("the child was ended by signal %d (%s)\n", WTERMSIG(status), strsignal(WTERMSIG(status)));
    return TChildEnd::Killed;
  }
  if (WIFEXITED(status) && WEXITSTATUS(status) == ChildPassed) return TChildEnd::Passed;
  if (WIFEXITED(status) && WEXITSTATUS(status) == ChildCannotSwitch) ADD_FAILURE() << "the child could not switch";
  return TChildEnd::Failed;
}

// Groups and gid are changed first, because once the uid is no longer root those calls would be
// refused.
bool SwitchUser(uid_t uid, gid_t gid) {
  return setgroups(0, nullptr) == 0 && setresgid(gid, gid, gid) == 0 && setresuid(uid, uid, uid) == 0;
}

}  // namespace

void PrintTo(TChildEnd end, std::ostream* out) {
  // The names follow the enumerators' order.
  static const char* const names[] = {"Passed", "Failed", "TimedOut", "Killed"};
  *out << names[static_cast<int>(end)];
}

TChildEnd RunInChild(const std::function<void()>& body, unsigned timeLimit) {
  return Run([] { return true; }, body, timeLimit);
}

std::string SecondUserUnavailable() {
  if (geteuid() != 0) return "switching to another user needs root";
  // The fork probe runs once per process, on the first call made as root; the root check itself
  // runs on every call.
  static const std::string why = [] {
    std::fflush(nullptr);
    pid_t child = fork();
    if (child == 0) _exit(SwitchUser(SecondUser, SecondGroup) ? 0 : 1);
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? std::string()
                                                          : std::string("this system refuses the switch to uid 65534");
  }();
  return why;
}

TChildEnd RunAsUser(uid_t uid, gid_t gid, const std::function<void()>& body, unsigned timeLimit) {
  return Run([=] { return SwitchUser(uid, gid); }, body, timeLimit);
}

TSharedFolder::TSharedFolder(mode_t mode) {
  char folder[] = "/tmp/tolvo-shared-XXXXXX";
  if (!mkdtemp(folder)) {
    ADD_FAILURE() << "cannot create a shared folder";
    return;
  }
  path_ = folder;
  // chmod is not reduced by the umask, so the folder gets exactly `mode`.
  chmod(folder, mode);
}

TSharedFolder::~TSharedFolder() {
  if (path_.empty()) return;
  std::error_code ignored;
  // Owner rights are added first, so that remove_all can enter a folder a test has locked.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ignored);
  std::filesystem::remove_all(path_, ignored);
}

// Code run in a child process: under a time limit (an open that hangs ends there, not
// in the test program), or as a second user where the tests run as root.
#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <sys/types.h>

// Killed: ended by a signal other than the time limit's.
enum class TChildEnd { Passed, Failed, TimedOut, Killed };
void PrintTo(TChildEnd end, std::ostream* out);

// Runs body in a forked child that is killed after timeLimit seconds. Expectations
// that fail in the child are printed there and make it end Failed.
TChildEnd RunInChild(const std::function<void()>& body, unsigned timeLimit = 10);

// The second user: nobody, with its own group only.
constexpr uid_t SecondUser = 65534;
constexpr gid_t SecondGroup = 65534;
// A third user, owner of files that neither the test nor the second user owns.
constexpr uid_t ThirdUser = 65533;
constexpr gid_t ThirdGroup = 65533;

// Why code cannot run as another user here; empty where it can.
std::string SecondUserUnavailable();
// RunInChild, with the child switched to uid and gid (no supplementary groups) first,
// the way setpriv --reuid --regid --clear-groups does.
TChildEnd RunAsUser(uid_t uid, gid_t gid, const std::function<void()>& body, unsigned timeLimit = 10);

// A new folder under /tmp that other users can reach (the test program's own folder
// is private to it); removed with everything in it when the object goes.
class TSharedFolder {
 public:
  explicit TSharedFolder(mode_t mode);
  ~TSharedFolder();
  TSharedFolder(const TSharedFolder&) = delete;
  TSharedFolder& operator=(const TSharedFolder&) = delete;
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

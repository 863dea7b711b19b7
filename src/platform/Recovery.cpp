#include "platform/Recovery.h"

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <unistd.h>

#include "platform/SystemCalls.h"
#include "platform/UserFolders.h"

namespace {

const char* const Ending = ".tolvo-recovery";
constexpr int Copies = 9;  // of one file, before the next place is tried

std::string AbsolutePath(const std::string& path) {
  if (!path.empty() && path[0] == '/') return path;
  char folder[PATH_MAX];
  return getcwd(folder, sizeof folder) ? std::string(folder) + "/" + path : path;
}

std::string Encoded(const std::string& path) {
  std::string name;
  for (char c : path) {
    if (c == '%') name += "%25";
    else if (c == '/') name += "%2F";
    else name += c;
  }
  return name;
}

bool NoDescriptor(int error) { return error == EMFILE || error == ENFILE; }

bool WriteAll(int fd, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = sys::Write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// The new name in the folder is on the disk; one that cannot be synced changes nothing.
void SyncFolder(int folder) {
  int fd = openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  sys::Fsync(fd);
  close(fd);
}

}  // namespace

TRecoveryCopy::~TRecoveryCopy() {
  if (folder_ >= 0) close(folder_);
}

int TRecoveryCopy::Make(const std::string& target, const std::string& bytes) {
  const std::string path = AbsolutePath(target);
  const std::string::size_type slash = path.rfind('/');
  const std::string places[][2] = {
      {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1) + Ending},
      {UserFolder("XDG_STATE_HOME", ".local/state") + "/tolvo", Encoded(path) + Ending},
  };
  int lacking = 0;  // the error of a place that found no descriptor free
  for (const auto& place : places) {
    if (place[1].size() + 2 > NAME_MAX) continue;  // with room for the "-2" to "-9"
    if (&place != &places[0]) MakeFolders(place[0], 0700);
    int folder = sys::Open(place[0], O_PATH | O_DIRECTORY | O_CLOEXEC);
    const int made = folder < 0 ? errno : MakeIn(folder, place[1], bytes);
    if (made == 0) return 0;
    if (NoDescriptor(made)) lacking = made;
    if (folder >= 0) close(folder);
  }
  return lacking != 0 ? lacking : -1;
}

// The bytes go to a temporary first, which takes the copy's name once it is whole and
// on the disk, so a copy under that name is never cut short. 0 when the copy is made;
// the errno where the temporary cannot be made, else -1.
int TRecoveryCopy::MakeIn(int folder, const std::string& name, const std::string& bytes) {
  std::string temp;
  int fd = sys::CreateTemporary(folder, 0400, temp);
  if (fd < 0) return errno;
  bool whole = WriteAll(fd, bytes) && sys::Fsync(fd) == 0;
  whole = sys::Close(fd) == 0 && whole;
  for (int copy = 1; whole && copy <= Copies; ++copy) {
    const std::string candidate = copy == 1 ? name : name + "-" + std::to_string(copy);
    if (sys::Link(folder, temp, candidate) == 0) {
      SyncFolder(folder);
      folder_ = folder;
      name_ = candidate;
      return 0;
    }
    if (errno != EEXIST) break;
  }
  sys::Unlink(folder, temp);
  return -1;
}

void TRecoveryCopy::Remove() {
  if (name_.empty()) return;
  sys::Unlink(folder_, name_);
  name_.clear();
}

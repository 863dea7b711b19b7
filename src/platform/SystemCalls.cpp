/*
 * Passes each system call of opening and saving a file through a wrapper that first asks the test
 * hook, so a test can make that call fail with a chosen errno; otherwise the wrapper returns what
 * the call returns. The hook is one function object that every wrapper reads and
 * SetFileCallFaultForTesting replaces. Some wrappers do more than one call: CreateTemporary
 * retries random names, Link falls back to a second name and an unlink, Reserve falls back to
 * posix_fallocate within the old size, and the attribute readers ask the size first and retry
 * while the value grows.
 */
#include "platform/SystemCalls.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <linux/fs.h>
#include <random>
#include <sys/ioctl.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

// The hook every wrapper consults; while it is empty no call is faulted.
std::function<int(TFileCall)> callFault;

// True with errno set to the hook's answer, so the wrapper returns -1 as a failed call would; an
// answer of 0 lets the call run.
bool Faulted(TFileCall call) {
  if (!callFault) return false;
  int error = callFault(call);
  if (error == 0) return false;
  errno = error;
  return true;
}

// Both names are tested because a system may give them different values.
bool NoAttributesHere(int error) { return error == ENOTSUP || error == EOPNOTSUPP; }

}  // namespace

void SetFileCallFaultForTesting(std::function<int(TFileCall)> fault) { callFault = std::move(fault); }

namespace sys {

int Stat(const std::string& path, struct stat& st) {
  return Faulted(TFileCall::Stat) ? -1 : stat(path.c_str(), &st);
}

int Open(const std::string& path, int flags, mode_t mode) {
  return Faulted(TFileCall::Open) ? -1 : open(path.c_str(), flags, mode);
}

int Fstat(int fd, struct stat& st) { return Faulted(TFileCall::Fstat) ? -1 : fstat(fd, &st); }

ssize_t Read(int fd, void* data, std::size_t size) {
  return Faulted(TFileCall::Read) ? -1 : read(fd, data, size);
}

int CreateTemporary(int folder, mode_t mode, std::string& name) {
  if (Faulted(TFileCall::Mkstemp)) return -1;
  static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  static std::mt19937 pick{std::random_device{}()};
  // sizeof counts the terminating NUL: 62 letters make sizeof 63, so the range 0..61 never picks
  // the NUL.
  std::uniform_int_distribution<int> letter(0, static_cast<int>(sizeof letters) - 2);
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string candidate = ".tolvo-";
    for (int i = 0; i < 6; ++i) candidate += letters[letter(pick)];
    int fd = openat(folder, candidate.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, mode);
    if (fd >= 0) {
      name = candidate;
      return fd;
    }
    // Only a name already taken tries another name; any other error ends the search at once.
    if (errno != EEXIST) return -1;
  }
  return -1;  // errno is still EEXIST
}

ssize_t Write(int fd, const void* data, std::size_t size) {
  return Faulted(TFileCall::Write) ? -1 : write(fd, data, size);
}

int Fsync(int fd) { return Faulted(TFileCall::Fsync) ? -1 : fsync(fd); }

int Fchown(int fd, uid_t owner, gid_t group) {
  return Faulted(TFileCall::Fchown) ? -1 : fchown(fd, owner, group);
}

int Fchmod(int fd, mode_t mode) { return Faulted(TFileCall::Fchmod) ? -1 : fchmod(fd, mode); }

int Close(int fd) {
  if (Faulted(TFileCall::Close)) {
    int error = errno;
    close(fd);  // the descriptor is gone either way, as after a real failure
    errno = error;
    return -1;
  }
  return close(fd);
}

int Rename(int folder, const std::string& from, const std::string& to) {
  // `from` is looked up in the folder open as `folder`, but `to` from the current folder or as an
  // absolute path.
  return Faulted(TFileCall::Rename) ? -1 : renameat(folder, from.c_str(), AT_FDCWD, to.c_str());
}

int Unlink(int folder, const std::string& name) {
  return Faulted(TFileCall::Unlink) ? -1 : unlinkat(folder, name.c_str(), 0);
}

int Link(int folder, const std::string& from, const std::string& to) {
  if (Faulted(TFileCall::Link)) return -1;
  // RENAME_NOREPLACE fails with EEXIST where the name is taken, which lets MakeIn go on to the
  // next ending.
  if (renameat2(folder, from.c_str(), folder, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  // These errors mean the kernel or file system lacks the flag; any other, EEXIST among them, is
  // returned as it is.
  if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return -1;
  // A file system without the exclusive rename: a second name, then the first goes.
  if (linkat(folder, from.c_str(), folder, to.c_str(), 0) != 0) return -1;
  // Its result is ignored: the new name already stands, and a failure only leaves the file under
  // both names.
  unlinkat(folder, from.c_str(), 0);
  return 0;
}

ssize_t Pread(int fd, void* data, std::size_t size, off_t at) {
  return Faulted(TFileCall::Pread) ? -1 : pread(fd, data, size, at);
}

int Reserve(int fd, off_t oldSize, off_t size) {
  // Kept at its size, the file holds its old bytes until they are overwritten. Grown
  // instead, it would end in zeros after the old bytes until the write comes.
  int error = Faulted(TFileCall::Fallocate) ? errno : fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, size) == 0 ? 0 : errno;
  // Only a file system that cannot reserve falls back; any other error, a faulted call's among
  // them, is returned. With oldSize 100 and size 250, posix_fallocate reserves bytes 0 to 100 and
  // the file keeps its size; with oldSize 0 nothing is reserved and 0 is returned.
  if (error != EOPNOTSUPP && error != ENOSYS) return error;
  const off_t within = std::min(size, oldSize);
  return within > 0 ? posix_fallocate(fd, 0, within) : 0;
}

ssize_t Pwrite(int fd, const void* data, std::size_t size, off_t at) {
  return Faulted(TFileCall::Pwrite) ? -1 : pwrite(fd, data, size, at);
}

int Ftruncate(int fd, off_t size) { return Faulted(TFileCall::Ftruncate) ? -1 : ftruncate(fd, size); }

int Flistxattr(int fd, std::vector<std::string>& names) {
  names.clear();
  if (Faulted(TFileCall::Flistxattr)) return -1;
  for (;;) {
    ssize_t size = flistxattr(fd, nullptr, 0);
    // A file system without attributes counts as one with none, so copying them finds nothing to
    // copy.
    if (size < 0) return NoAttributesHere(errno) ? 0 : -1;
    std::string list(static_cast<std::size_t>(size), '\0');
    // With a size of 0 the second call is skipped and the list stays empty.
    if (size > 0) size = flistxattr(fd, &list[0], list.size());
    if (size < 0 && errno == ERANGE) continue;  // the list grew in between
    if (size < 0) return -1;
    list.resize(static_cast<std::size_t>(size));
    // The list holds names each ended by a NUL; empty pieces are skipped, and a last name without
    // its NUL still counts.
    for (std::size_t at = 0; at < list.size();) {
      std::size_t end = list.find('\0', at);
      if (end == std::string::npos) end = list.size();
      if (end > at) names.push_back(list.substr(at, end - at));
      at = end + 1;
    }
    return 0;
  }
}

int Fgetxattr(int fd, const std::string& name, std::string& value) {
  value.clear();
  if (Faulted(TFileCall::Fgetxattr)) return -1;
  for (;;) {
    ssize_t size = fgetxattr(fd, name.c_str(), nullptr, 0);
    // A missing attribute or any other failure on the size query returns -1 with errno left as
    // set.
    if (size < 0) return -1;
    value.assign(static_cast<std::size_t>(size), '\0');
    if (size > 0) size = fgetxattr(fd, name.c_str(), &value[0], value.size());
    if (size < 0 && errno == ERANGE) continue;  // the value grew in between
    if (size < 0) return -1;
    value.resize(static_cast<std::size_t>(size));
    return 0;
  }
}

int Fsetxattr(int fd, const std::string& name, const std::string& value) {
  return Faulted(TFileCall::Fsetxattr) ? -1 : fsetxattr(fd, name.c_str(), value.data(), value.size(), 0);
}

int Fremovexattr(int fd, const std::string& name) {
  return Faulted(TFileCall::Fremovexattr) ? -1 : fremovexattr(fd, name.c_str());
}

int Getflags(int fd, unsigned& flags) {
  int value = 0;
  if (Faulted(TFileCall::Getflags) || ioctl(fd, FS_IOC_GETFLAGS, &value) != 0) return -1;
  flags = static_cast<unsigned>(value);
  return 0;
}

int Setflags(int fd, unsigned flags) {
  int value = static_cast<int>(flags);
  return Faulted(TFileCall::Setflags) ? -1 : ioctl(fd, FS_IOC_SETFLAGS, &value);
}

}  // namespace sys

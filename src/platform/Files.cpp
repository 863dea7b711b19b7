#include "platform/Files.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/Errors.h"
#include "platform/FileAttributes.h"
#include "platform/Recovery.h"
#include "platform/SystemCalls.h"
#include "platform/UserFolders.h"

namespace {

// I/O result codes that do not come from the system.
constexpr int ReadBeyondEnd = 100;
constexpr int NotOpen = 103;
constexpr int NotOpenForInput = 104;
constexpr int NotOpenForOutput = 105;
constexpr int InvalidFilename = 3;
constexpr int AccessDenied = 5;

int writeFault = 0;

// A write past the file-size limit (ulimit -f) raises SIGXFSZ, which would end the
// program half-way through a save. Ignored, the write fails with EFBIG and the save
// takes its ordinary failure path. The whole process ignores it from start-up on,
// before any thread exists: nothing in the program wants the signal, and so no write
// of any part of the program can end it.
[[maybe_unused]] const bool fileSizeSignalIgnored = [] {
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  return sigaction(SIGXFSZ, &ignore, nullptr) == 0;
}();

// Descriptors held from start-up for a file step that finds none free: let go then,
// they leave room for the box that reports the failure and for the window after it,
// and the next file step takes them back. Drawing the first box takes four on an X
// display (the shared memory of its image, the icon theme's cache, the wake-ups of
// the toolkit's new threads), and the window's threads take more after it: sixteen
// cover both with room to spare.
class TDescriptorReserve {
 public:
  TDescriptorReserve() {
    std::fill(std::begin(fds_), std::end(fds_), -1);
    Take();
  }
  void Take() {
    for (int& fd : fds_)
      if (fd < 0) fd = open("/", O_PATH | O_CLOEXEC);
  }
  void Release() {
    for (int& fd : fds_) {
      if (fd >= 0) close(fd);
      fd = -1;
    }
  }

 private:
  int fds_[16];
};

TDescriptorReserve descriptorReserve;

// The I/O result code of a failed system call; one that found no descriptor free lets
// the reserve go.
int Code(int error, TIOStep step) {
  if (error == EMFILE || error == ENFILE) descriptorReserve.Release();
  return IOResultOf(error, step);
}

int LastCode(TIOStep step) { return Code(errno, step); }

std::string FolderOf(const std::string& path) {
  std::string::size_type slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// The links of a name's last part as they read now, followed to their end.
std::string WalkLinks(std::string path) {
  for (int hop = 0; hop < 40; ++hop) {
    struct stat st;
    if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    char link[PATH_MAX];
    ssize_t length = readlink(path.c_str(), link, sizeof link);
    if (length <= 0 || length >= static_cast<ssize_t>(sizeof link)) return path;
    std::string content(link, static_cast<std::size_t>(length));
    path = content[0] == '/' ? content : FolderOf(path) + "/" + content;
  }
  return path;
}

bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// A path of the file open as fd: the one the system gives for the descriptor, or else
// the name's links followed by hand, either only where it leads to that same file.
bool PathOf(int fd, const std::string& name, std::string& path) {
  struct stat opened, there;
  if (fstat(fd, &opened) != 0) return false;
  char buffer[PATH_MAX];
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  ssize_t length = readlink(self.c_str(), buffer, sizeof buffer);
  if (length > 0 && length < static_cast<ssize_t>(sizeof buffer) && buffer[0] == '/') {
    std::string given(buffer, static_cast<std::size_t>(length));
    if (stat(given.c_str(), &there) == 0 && SameFile(opened, there)) {
      path = given;
      return true;
    }
  }
  std::string walked = WalkLinks(name);
  if (stat(walked.c_str(), &there) == 0 && SameFile(opened, there)) {
    path = walked;
    return true;
  }
  return false;
}

// The file a name stands for, found as an open of the name finds it, so that the
// system's protection of symbolic links holds for a save as for any open: where the
// system would not follow a link, the save fails with the open's error. A replacement
// then lands on the link's target, and the link stays a link. A link that the system
// follows to nothing stands for the name it holds, where a new file is made. Returns
// the errno of the refusal, 0 when the target was found.
int FinalTarget(const std::string& name, std::string& target) {
  std::string path = name;
  for (int hop = 0; hop < 40; ++hop) {
    int fd = sys::Open(path, O_PATH | O_CLOEXEC);
    if (fd >= 0) {
      const bool found = PathOf(fd, path, target);
      close(fd);
      if (found) return 0;
      continue;  // the name changed while it was looked up: once more
    }
    if (errno != ENOENT) return errno;
    // Nothing at the name, or a link that the system follows to nothing; the latter
    // only if the system still follows that same link there once its content is read.
    int link = sys::Open(path, O_PATH | O_NOFOLLOW | O_CLOEXEC);
    if (link < 0) {
      target = path;  // a new file; a missing folder shows when it is made
      return 0;
    }
    struct stat held {}, now {};
    char buffer[PATH_MAX];
    ssize_t length = -1;
    if (fstat(link, &held) == 0 && S_ISLNK(held.st_mode)) length = readlinkat(link, "", buffer, sizeof buffer);
    const int error = errno;
    close(link);
    if (!S_ISLNK(held.st_mode)) continue;  // a file came in between
    if (length < 0) return error;
    if (length == 0 || length >= static_cast<ssize_t>(sizeof buffer)) return ENAMETOOLONG;
    fd = sys::Open(path, O_PATH | O_CLOEXEC);
    if (fd >= 0) {
      close(fd);
      continue;  // its target came in between
    }
    if (errno != ENOENT) return errno;
    if (lstat(path.c_str(), &now) != 0 || !SameFile(held, now)) continue;
    std::string content(buffer, static_cast<std::size_t>(length));
    path = content[0] == '/' ? content : FolderOf(path) + "/" + content;
  }
  return ELOOP;
}

// The code of a step on a name that failed with errno: where the folder of the file
// the name stands for does not exist, the name is an invalid path (3), not a missing
// file (2).
int NameCode(const std::string& name, TIOStep step) {
  const int error = errno;
  if (error == ENOENT) {
    struct stat st;
    std::string target;
    if (FinalTarget(name, target) != 0) target = name;
    if (stat(FolderOf(target).c_str(), &st) != 0 && (errno == ENOENT || errno == ENOTDIR)) return InvalidFilename;
  }
  return Code(error, step);
}

void SyncFolder(const std::string& folder) {
  int fd = sys::Open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  sys::Fsync(fd);  // the rename is done; a folder that cannot be synced changes nothing
  close(fd);
}

// Opens a name that must be a regular file without ever waiting: a FIFO, a socket or
// a device is refused before it is opened, and a name swapped for one in between is
// caught by the non-blocking open. A folder gives the code its open gives, or 5.
int OpenRegular(const std::string& name, int flags, int& fd) {
  fd = -1;
  struct stat st;
  if (sys::Stat(name, st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) return AccessDenied;
  int opened = sys::Open(name, flags | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (opened < 0) return NameCode(name, TIOStep::Opening);
  int code = sys::Fstat(opened, st) != 0 ? LastCode(TIOStep::Opening) : S_ISREG(st.st_mode) ? 0 : AccessDenied;
  if (code != 0) {
    close(opened);
    return code;
  }
  fcntl(opened, F_SETFL, fcntl(opened, F_GETFL) & ~O_NONBLOCK);
  fd = opened;
  return 0;
}

// Writes all bytes at an offset; the code of the first failure. `done` counts the
// bytes written.
int WriteAllAt(int fd, const std::string& bytes, off_t at, bool checked, std::size_t& done) {
  done = 0;
  while (done < bytes.size()) {
    ssize_t n = checked ? sys::Pwrite(fd, bytes.data() + done, bytes.size() - done, at + done)
                        : pwrite(fd, bytes.data() + done, bytes.size() - done, at + done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return LastCode(TIOStep::Writing);
    if (n == 0) return Code(ENOSPC, TIOStep::Writing);
    done += static_cast<std::size_t>(n);
  }
  return 0;
}

// Overwrites a regular file with new content. No order of writes in place keeps the
// file whole when the save is stopped half-way, so before its first byte changes, a
// whole copy of the old bytes is made (see Recovery.h), and removed once the new
// content is on the disk and at the name. Before the first byte changes, too, the room
// for the new content is reserved, so a full disk mostly fails before the file is
// touched; a failure after that puts the old bytes back. At its end the name must
// still stand for this file, else what was written is not what the name shows, and
// that is a failure too. Where no copy can be made anywhere (a file we may write but
// not read, no room for a copy), the file is overwritten all the same.
int OverwriteInPlace(int fd, bool readable, const std::string& content, const std::string& name,
                     const std::string& target) {
  struct stat st;
  if (sys::Fstat(fd, st) != 0) return LastCode(TIOStep::Writing);
  const off_t oldSize = st.st_size;
  std::string old;
  TRecoveryCopy recovery;
  if (readable) {
    old.resize(static_cast<std::size_t>(oldSize));
    std::size_t got = 0;
    while (got < old.size()) {
      ssize_t n = sys::Pread(fd, &old[got], old.size() - got, static_cast<off_t>(got));
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return LastCode(TIOStep::Reading);
      if (n == 0) break;
      got += static_cast<std::size_t>(n);
    }
    old.resize(got);
    // A copy that only wants a descriptor is no reason to write without one: the save
    // fails as any step that finds none free, before the file is touched.
    if (int lacking = recovery.Make(target, old); lacking > 0) return Code(lacking, TIOStep::Writing);
  }
  const off_t newSize = static_cast<off_t>(content.size());
  const off_t room = std::max(oldSize, newSize);
  if (room > 0) {
    if (int error = sys::Reserve(fd, oldSize, room)) {
      recovery.Remove();
      return Code(error, TIOStep::Writing);
    }
  }
  std::size_t written = 0;
  int code = WriteAllAt(fd, content, 0, true, written);
  bool changed = written > 0;
  if (code == 0) {
    if (sys::Ftruncate(fd, newSize) != 0) code = LastCode(TIOStep::Writing);
    else changed = changed || newSize != oldSize;
  }
  if (code == 0 && sys::Fsync(fd) != 0) code = LastCode(TIOStep::Writing);
  if (code == 0) {
    struct stat now;
    if (sys::Stat(name, now) != 0) code = NameCode(name, TIOStep::Writing);
    else if (now.st_dev != st.st_dev || now.st_ino != st.st_ino) code = AccessDenied;
  }
  if (code == 0 || !changed) {
    recovery.Remove();
  } else if (readable) {
    // The old bytes fit where they were; the copy stays where they cannot be put back.
    std::size_t restored = 0;
    if (WriteAllAt(fd, old, 0, false, restored) == 0 && ftruncate(fd, oldSize) == 0 && fsync(fd) == 0)
      recovery.Remove();
  }
  return code;
}

bool RenameRefused(int error) {
  // The folder lets us write the file but not replace it (a sticky folder), or the
  // name cannot be replaced at all (a file mounted on the name, another file system).
  return error == EACCES || error == EPERM || error == EBUSY || error == EXDEV;
}

}  // namespace

// One open file of either kind. A file created for writing is normally a temporary
// beside its target, renamed over it by Close; a failed step removes the temporary.
// What is written is also kept, for a Close that has to overwrite the target instead.
class FileHandle {
 public:
  FileHandle() = default;
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;
  ~FileHandle() { Discard(); }

  bool IsOpen() const { return fd_ >= 0 || failure_ != 0; }
  bool CanRead() const { return fd_ >= 0 && canRead_; }
  bool CanWrite() const { return IsOpen() && canWrite_; }

  int OpenExisting(const std::string& name, bool forWriting) {
    Discard();
    descriptorReserve.Take();
    if (name.empty()) return InvalidFilename;
    int fd = -1;
    if (int code = OpenRegular(name, forWriting ? O_RDWR : O_RDONLY, fd)) return code;
    fd_ = fd;
    canRead_ = true;
    canWrite_ = forWriting;
    return 0;
  }

  // A typed file being written may also be read back; a text file only takes writes.
  int Create(const std::string& name, bool readable) {
    Discard();
    descriptorReserve.Take();
    if (name.empty()) return InvalidFilename;
    std::string target;
    if (int error = FinalTarget(name, target)) {
      errno = error;
      return NameCode(name, TIOStep::Opening);
    }
    struct stat st;
    bool exists = sys::Stat(target, st) == 0;
    // A name that cannot be looked up (a loop of links, say) fails as its creation would.
    if (!exists && errno != ENOENT) return NameCode(target, TIOStep::Opening);
    if (exists && !S_ISREG(st.st_mode)) return AccessDenied;  // a folder, FIFO, device
    if (!exists) {
      // A new name appears only with its whole content, when Close renames the
      // temporary into place. The temporary is created as the plain creation would
      // be, so the umask or the folder's default ACL gives it the same rights, and a
      // folder that takes no new name fails here with the creation's code.
      if (!MakeTemporary(target, 0666)) return NameCode(target, TIOStep::Opening);
      Begin(name, target, readable);
      return 0;
    }
    // An existing file must be writable now, as for the plain creation. The descriptor
    // stays open for what a replacement must carry, and for a save that has to
    // overwrite the file itself; with read access where there is, to put the old bytes
    // back if that overwrite fails.
    int probe = -1;
    bool probeReadable = OpenRegular(target, O_RDWR, probe) == 0;
    if (!probeReadable) {
      if (int code = OpenRegular(target, O_WRONLY, probe)) return code;
    }
    Begin(name, target, readable);
    probe_ = probe;
    probeReadable_ = probeReadable;
    // A replacement would cut the other names of a hard-linked file off from the new
    // content.
    if (st.st_nlink > 1) return WriteInPlace();
    if (!MakeTemporary(target, 0600)) {
      // No descriptor free is no folder we may not write in: the save fails as any
      // step that finds none, rather than write over the file.
      if (errno == EMFILE || errno == ENFILE) {
        const int code = LastCode(TIOStep::Opening);
        Discard();
        return code;
      }
      return WriteInPlace();  // a folder we may not write in
    }
    return 0;
  }

  int Write(const void* data, std::size_t size) {
    if (!IsOpen()) return NotOpen;
    if (!canWrite_) return NotOpenForOutput;
    if (failure_ != 0) return failure_;
    const char* bytes = static_cast<const char*>(data);
    int code = writeFault;
    if (code == 0 && writing_) content_.append(bytes, size);
    while (code == 0 && size > 0 && !Collecting()) {
      ssize_t written = sys::Write(fd_, bytes, size);
      if (written < 0 && errno == EINTR) continue;
      if (written < 0) code = LastCode(TIOStep::Writing);
      else if (written == 0) code = Code(ENOSPC, TIOStep::Writing);
      else {
        bytes += written;
        size -= static_cast<std::size_t>(written);
      }
    }
    if (code != 0 && writing_) Fail(code);
    return code;
  }

  // Reads up to size bytes; fewer only at the end of the file.
  int Read(void* data, std::size_t size, std::size_t& got) {
    got = 0;
    if (!IsOpen()) return NotOpen;
    if (!CanRead()) return NotOpenForInput;
    char* bytes = static_cast<char*>(data);
    while (got < size) {
      ssize_t count = sys::Read(fd_, bytes + got, size - got);
      if (count < 0 && errno == EINTR) continue;
      if (count < 0) return LastCode(TIOStep::Reading);
      if (count == 0) break;
      got += static_cast<std::size_t>(count);
    }
    return 0;
  }

  int Sticky() const { return failure_; }

  // Writes go only to content_, for Close to put in place.
  bool Collecting() const { return writing_ && temp_.empty(); }

  int Close() {
    if (!IsOpen()) return NotOpen;
    if (failure_ != 0) {
      int code = failure_;
      Discard();
      return code;
    }
    if (!writing_) {
      int code = sys::Close(fd_) == 0 ? 0 : LastCode(TIOStep::Reading);
      fd_ = -1;
      Discard();
      return code;
    }
    int code = temp_.empty() ? PutInPlace() : Replace();
    if (code != 0) Fail(code);
    Discard();
    return code;
  }

  // Forgets the file; an unfinished replacement leaves the target as it was.
  void Discard() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
    if (probe_ >= 0) close(probe_);
    probe_ = -1;
    if (!temp_.empty()) sys::Unlink(folder_, temp_);
    temp_.clear();
    if (folder_ >= 0) close(folder_);
    folder_ = -1;
    name_.clear();
    target_.clear();
    content_.clear();
    probeReadable_ = false;
    writing_ = false;
    failure_ = 0;
    canRead_ = canWrite_ = false;
  }

 private:
  void Begin(const std::string& name, const std::string& target, bool readable) {
    name_ = name;
    target_ = target;
    writing_ = true;
    canRead_ = readable;
    canWrite_ = true;
  }

  // A temporary beside the target, made through a descriptor of its folder, so that it
  // goes again from wherever the folder has been moved in the meantime.
  bool MakeTemporary(const std::string& target, mode_t mode) {
    int folder = sys::Open(FolderOf(target), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) return false;
    std::string temp;
    int fd = sys::CreateTemporary(folder, mode, temp);
    if (fd < 0) {
      const int error = errno;
      close(folder);
      errno = error;
      return false;
    }
    folder_ = folder;
    fd_ = fd;
    temp_ = temp;
    return true;
  }

  // From here on Close overwrites the target through the probe's descriptor.
  int WriteInPlace() {
    fd_ = probe_;
    probe_ = -1;
    canRead_ = false;
    return 0;
  }

  int PutInPlace() {
    int code = OverwriteInPlace(fd_, probeReadable_, content_, name_, target_);
    if (code != 0) return code;
    // The content is in place and on the disk; the descriptor goes whatever close says.
    close(fd_);
    fd_ = -1;
    return 0;
  }

  // The temporary cannot take the target's place: it goes, and the target itself is
  // overwritten with what was written.
  int PutInPlaceInstead() {
    if (fd_ >= 0) close(fd_);
    sys::Unlink(folder_, temp_);
    temp_.clear();
    fd_ = probe_;
    probe_ = -1;
    return PutInPlace();
  }

  int Replace() {
    // The replacement of an existing file carries all that the file carries; what it
    // cannot carry (another user's ownership, an attribute it may not set) the file
    // keeps where it is written in place.
    if (probe_ >= 0 && !CarryAttributes(probe_, fd_)) return PutInPlaceInstead();
    if (sys::Fsync(fd_) != 0) return LastCode(TIOStep::Writing);
    int fd = fd_;
    fd_ = -1;
    if (sys::Close(fd) != 0) return LastCode(TIOStep::Writing);
    if (sys::Rename(folder_, temp_, target_) != 0) {
      if (probe_ >= 0 && RenameRefused(errno)) return PutInPlaceInstead();
      return NameCode(target_, TIOStep::Writing);
    }
    temp_.clear();
    SyncFolder(FolderOf(target_));
    return 0;
  }

  // A failed save: the temporary goes at once, the old file stays, and every later
  // step reports the same code.
  void Fail(int code) {
    Discard();
    failure_ = code;
    canWrite_ = true;
  }

  int fd_ = -1;
  int probe_ = -1;  // an existing target, open for writing, while a save is under way
  int folder_ = -1;  // the temporary's folder, while there is a temporary
  bool probeReadable_ = false;
  bool writing_ = false;  // created by Create: the content goes to the target at Close
  bool canRead_ = false;
  bool canWrite_ = false;
  std::string name_;    // the name as given, which must show the content at the end
  std::string temp_;    // the temporary's name in its folder
  std::string target_;  // the file the name stands for, through symbolic links
  std::string content_;
  int failure_ = 0;
};

// ---- typed files

struct TTypedFile::Impl {
  FileHandle file;
  std::size_t recordSize = 0;
};

TTypedFile::~TTypedFile() { delete impl_; }

void TTypedFile::Assign(const std::string& name) {
  delete impl_;
  impl_ = nullptr;
  name_ = name;
}

int TTypedFile::Reset(std::size_t recordSize) {
  if (!impl_) impl_ = new Impl;
  impl_->recordSize = recordSize;
  return impl_->file.OpenExisting(name_, true);
}

int TTypedFile::Rewrite(std::size_t recordSize) {
  if (!impl_) impl_ = new Impl;
  impl_->recordSize = recordSize;
  return impl_->file.Create(name_, true);
}

int TTypedFile::Read(void* record) {
  if (!impl_) return NotOpen;
  std::size_t got = 0;
  int code = impl_->file.Read(record, impl_->recordSize, got);
  if (code == 0 && got < impl_->recordSize) code = ReadBeyondEnd;
  return code;
}

int TTypedFile::Write(const void* record) {
  if (!impl_) return NotOpen;
  return impl_->file.Write(record, impl_->recordSize);
}

int TTypedFile::Close() {
  if (!impl_) return NotOpen;
  return impl_->file.Close();
}

// ---- text files

struct TTextFile::Impl {
  FileHandle file;
  std::string buffer;
  std::size_t position = 0;
  bool atEnd = false;  // the end of the file or a byte 26 was reached

  // The next byte without taking it; -1 at the end. The code of a failed read in code.
  int Peek(int& code) {
    code = 0;
    if (position < buffer.size()) return static_cast<unsigned char>(buffer[position]);
    if (atEnd) return -1;
    char chunk[4096];
    std::size_t got = 0;
    code = file.Read(chunk, sizeof chunk, got);
    if (code != 0) return -1;
    if (got == 0) {
      atEnd = true;
      return -1;
    }
    buffer.assign(chunk, got);
    position = 0;
    return static_cast<unsigned char>(buffer[position]);
  }
};

TTextFile::~TTextFile() { delete impl_; }

void TTextFile::Assign(const std::string& name) {
  delete impl_;
  impl_ = nullptr;
  name_ = name;
}

int TTextFile::Reset() {
  delete impl_;
  impl_ = new Impl;
  return impl_->file.OpenExisting(name_, false);
}

int TTextFile::Rewrite() {
  delete impl_;
  impl_ = new Impl;
  return impl_->file.Create(name_, false);
}

int TTextFile::ReadLn(std::string& line) {
  line.clear();
  if (!impl_ || !impl_->file.IsOpen()) return NotOpen;
  if (!impl_->file.CanRead()) return NotOpenForInput;
  for (;;) {
    int code = 0;
    int c = impl_->Peek(code);
    if (code != 0) return code;
    if (c < 0) return 0;
    if (c == 26) {
      impl_->atEnd = true;
      impl_->buffer.clear();
      impl_->position = 0;
      return 0;
    }
    ++impl_->position;
    if (c == '\n') return 0;
    if (c == '\r') {
      int next = impl_->Peek(code);
      if (code != 0) return code;
      if (next == '\n') {
        ++impl_->position;
        return 0;
      }
      continue;  // a CR on its own is dropped
    }
    line += static_cast<char>(c);
  }
}

int TTextFile::Write(const std::string& text) {
  if (!impl_) return NotOpen;
  return impl_->file.Write(text.data(), text.size());
}

int TTextFile::Flush() {
  if (!impl_ || !impl_->file.IsOpen()) return NotOpen;
  if (!impl_->file.CanWrite()) return NotOpenForOutput;
  return impl_->file.Sticky();  // writes are not buffered
}

int TTextFile::Close() {
  if (!impl_) return NotOpen;
  return impl_->file.Close();
}

// ---- whole files

bool ReadWholeFile(const std::string& name, std::string& content) {
  FileHandle file;
  if (file.OpenExisting(name, false) != 0) return false;
  std::string text;
  char chunk[65536];
  for (;;) {
    std::size_t got = 0;
    if (file.Read(chunk, sizeof chunk, got) != 0) return false;
    if (got == 0) break;
    text.append(chunk, got);
  }
  content.swap(text);
  return true;
}

int WriteWholeFile(const std::string& name, const std::string& content) {
  FileHandle file;
  int code = file.Create(name, false);
  if (code == 0) code = file.Write(content.data(), content.size());
  int closed = file.IsOpen() ? file.Close() : 0;
  return code != 0 ? code : closed;
}

// ---- the start file's location

std::string StartFilePath() { return UserFolder("XDG_CONFIG_HOME", ".config") + "/tolvo/Start.tvx2"; }

void CreateStartFileFolder() { MakeFolders(FolderOf(StartFilePath()), 0777); }

void SetWriteFaultForTesting(int code) { writeFault = code; }

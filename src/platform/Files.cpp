#include "platform/Files.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// I/O result codes that do not come from the system.
constexpr int ReadBeyondEnd = 100;
constexpr int NotOpen = 103;
constexpr int NotOpenForInput = 104;
constexpr int NotOpenForOutput = 105;
constexpr int InvalidFilename = 3;

int writeFault = 0;

// The run-time code of a system error; an error without a code of its own is
// reported as 1000 + errno, so the user can still tell them apart.
int CodeOf(int error) {
  switch (error) {
    case 0: return 0;
    case ENOENT: return 2;
    case ENOTDIR: case ENAMETOOLONG: case EINVAL: case ELOOP: return InvalidFilename;
    case EMFILE: case ENFILE: return 4;
    case EACCES: case EPERM: case EROFS: case EISDIR: case ETXTBSY: return 5;
    case ENOSPC: case EDQUOT: return 101;
    default: return 1000 + error;
  }
}

int LastCode() { return CodeOf(errno); }

std::string FolderOf(const std::string& path) {
  std::string::size_type slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// The file a name finally stands for, following symbolic links in its last part, so
// the replacement lands on the link's target and the link stays a link.
std::string FinalTarget(std::string path) {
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

mode_t DefaultCreationMode() {
  mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

void SyncFolder(const std::string& folder) {
  int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

}  // namespace

// One open file of either kind. A file created for writing is normally a temporary
// beside its target, renamed over it by Close; a failed step removes the temporary.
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
    if (name.empty()) return InvalidFilename;
    int fd = open(name.c_str(), (forWriting ? O_RDWR : O_RDONLY) | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return LastCode();
    struct stat st;
    if (fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
      close(fd);
      return CodeOf(EISDIR);
    }
    fd_ = fd;
    canRead_ = true;
    canWrite_ = forWriting;
    return 0;
  }

  // A typed file being written may also be read back; a text file only takes writes.
  int Create(const std::string& name, bool readable) {
    Discard();
    if (name.empty()) return InvalidFilename;
    std::string target = FinalTarget(name);
    struct stat st;
    bool exists = stat(target.c_str(), &st) == 0;
    // A name that cannot be looked up (a loop of links, say) fails as its creation would.
    if (!exists && errno != ENOENT) return LastCode();
    if (exists && !S_ISREG(st.st_mode)) return OpenInPlace(target);  // a FIFO, a device
    // Fail here with the code the plain creation would give: an existing file must be
    // writable, a new one must be creatable (it is, empty, until Close replaces it).
    int probe = exists ? open(target.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY)
                       : open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (probe < 0) return LastCode();
    close(probe);
    placeholder_ = !exists;
    target_ = target;

    std::string temp = FolderOf(target) + "/.tolvo-XXXXXX";
    int fd = mkostemp(&temp[0], O_CLOEXEC);
    if (fd < 0) {
      // No room for a temporary beside it (a folder we may not write in, say): write
      // the file itself, as a plain creation does.
      placeholder_ = false;
      int code = OpenInPlace(target);
      if (code != 0 && !exists) unlink(target.c_str());
      return code;
    }
    fd_ = fd;
    temp_ = temp;
    canRead_ = readable;
    canWrite_ = true;
    return 0;
  }

  int Write(const void* data, std::size_t size) {
    if (!IsOpen()) return NotOpen;
    if (!canWrite_) return NotOpenForOutput;
    if (failure_ != 0) return failure_;
    int code = writeFault;
    const char* bytes = static_cast<const char*>(data);
    while (code == 0 && size > 0) {
      ssize_t written = write(fd_, bytes, size);
      if (written < 0 && errno == EINTR) continue;
      if (written < 0) code = LastCode();
      else if (written == 0) code = CodeOf(ENOSPC);
      else {
        bytes += written;
        size -= static_cast<std::size_t>(written);
      }
    }
    if (code != 0 && !temp_.empty()) Fail(code);
    return code;
  }

  // Reads up to size bytes; fewer only at the end of the file.
  int Read(void* data, std::size_t size, std::size_t& got) {
    got = 0;
    if (!IsOpen()) return NotOpen;
    if (!CanRead()) return NotOpenForInput;
    char* bytes = static_cast<char*>(data);
    while (got < size) {
      ssize_t count = read(fd_, bytes + got, size - got);
      if (count < 0 && errno == EINTR) continue;
      if (count < 0) return LastCode();
      if (count == 0) break;
      got += static_cast<std::size_t>(count);
    }
    return 0;
  }

  int Sticky() const { return failure_; }

  int Close() {
    if (!IsOpen()) return NotOpen;
    if (failure_ != 0) {
      int code = failure_;
      Discard();
      return code;
    }
    if (temp_.empty()) {
      int code = close(fd_) == 0 ? 0 : LastCode();
      fd_ = -1;
      Discard();
      return code;
    }
    int code = Replace();
    if (code != 0) Fail(code);
    Discard();
    return code;
  }

  // Forgets the file; an unfinished replacement leaves the target as it was.
  void Discard() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
    if (!temp_.empty()) unlink(temp_.c_str());
    if (placeholder_) unlink(target_.c_str());
    temp_.clear();
    target_.clear();
    placeholder_ = false;
    failure_ = 0;
    canRead_ = canWrite_ = false;
  }

 private:
  int OpenInPlace(const std::string& target) {
    int fd = open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd < 0) return LastCode();
    fd_ = fd;
    canRead_ = false;
    canWrite_ = true;
    return 0;
  }

  int Replace() {
    if (fsync(fd_) != 0) return LastCode();
    struct stat st;
    if (stat(target_.c_str(), &st) == 0) {
      // Keep the owner where we may (as root), and the permission bits always.
      if (fchown(fd_, st.st_uid, st.st_gid) != 0) {
        // only root may give a file away; the file is then ours
      }
      fchmod(fd_, st.st_mode & 07777);
    } else {
      fchmod(fd_, DefaultCreationMode());
    }
    int fd = fd_;
    fd_ = -1;
    if (close(fd) != 0) return LastCode();
    if (rename(temp_.c_str(), target_.c_str()) != 0) return LastCode();
    temp_.clear();
    placeholder_ = false;
    SyncFolder(FolderOf(target_));
    return 0;
  }

  // A failed replacement: the temporary goes at once, the old file stays, and every
  // later step reports the same code.
  void Fail(int code) {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
    if (!temp_.empty()) unlink(temp_.c_str());
    if (placeholder_) unlink(target_.c_str());
    temp_.clear();
    placeholder_ = false;
    failure_ = code;
  }

  int fd_ = -1;
  bool canRead_ = false;
  bool canWrite_ = false;
  std::string temp_;
  std::string target_;
  bool placeholder_ = false;  // the target did not exist; we made it to claim the name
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

std::string StartFilePath() {
  std::string base;
  const char* config = std::getenv("XDG_CONFIG_HOME");
  if (config && config[0] == '/') {
    base = config;  // a relative value does not count, as for any configuration folder
  } else {
    const char* home = std::getenv("HOME");
    if (home && home[0] != '\0') {
      base = home;
    } else if (const passwd* user = getpwuid(getuid())) {
      base = user->pw_dir;
    }
    base += "/.config";
  }
  return base + "/tolvo/Start.tvx2";
}

void CreateStartFileFolder() {
  // Failures show at the creation of the file itself.
  std::string folder = FolderOf(StartFilePath());
  for (std::string::size_type slash = 1; slash != std::string::npos;) {
    slash = folder.find('/', slash + 1);
    mkdir(folder.substr(0, slash).c_str(), 0777);
  }
}

void SetWriteFaultForTesting(int code) { writeFault = code; }

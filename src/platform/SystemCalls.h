// The system calls that opening and saving a file make, each of which a test can make
// fail through SetFileCallFaultForTesting. They return what the system call returns
// and leave the error in errno.
#pragma once

#include <cstddef>
#include <string>
#include <sys/stat.h>
#include <sys/types.h>
#include <vector>

#include "platform/Files.h"

namespace sys {

int Stat(const std::string& path, struct stat& st);
int Open(const std::string& path, int flags, mode_t mode = 0);
int Fstat(int fd, struct stat& st);
ssize_t Read(int fd, void* data, std::size_t size);
// A new file in the folder open as `folder`, named ".tolvo-" and six random
// characters, created with the mode a plain creation asks for, so the umask or the
// folder's default ACL applies as for any new file; its name in the folder goes to
// name. -1 where none can be made.
int CreateTemporary(int folder, mode_t mode, std::string& name);
ssize_t Write(int fd, const void* data, std::size_t size);
int Fsync(int fd);
int Fchown(int fd, uid_t owner, gid_t group);
int Fchmod(int fd, mode_t mode);
int Close(int fd);  // the descriptor is gone even when it fails
// Renames the file `from` of the folder open as `folder` to the path `to`.
int Rename(int folder, const std::string& from, const std::string& to);
// Removes the name from the folder open as `folder`.
int Unlink(int folder, const std::string& name);
// Gives the file `from` of the folder open as `folder` the name `to` there instead,
// only where no file has that name (EEXIST otherwise), never replacing one.
int Link(int folder, const std::string& from, const std::string& to);
ssize_t Pread(int fd, void* data, std::size_t size, off_t at);
// Reserves the room for size bytes from the start without changing the file's size;
// a file system that cannot reserve beyond the end gets the room only up to its size
// (oldSize). Returns the error (0 on success), as posix_fallocate does.
int Reserve(int fd, off_t oldSize, off_t size);
ssize_t Pwrite(int fd, const void* data, std::size_t size, off_t at);
int Ftruncate(int fd, off_t size);
// The names of a file's extended attributes; a file system without them gives none.
int Flistxattr(int fd, std::vector<std::string>& names);
// One attribute's value, whatever its length.
int Fgetxattr(int fd, const std::string& name, std::string& value);
int Fsetxattr(int fd, const std::string& name, const std::string& value);
int Fremovexattr(int fd, const std::string& name);
// A file's inode flags (FS_IOC_GETFLAGS), and a new value for them (FS_IOC_SETFLAGS).
int Getflags(int fd, unsigned& flags);
int Setflags(int fd, unsigned flags);

}  // namespace sys

/*
 * Reads and writes a file's extended attributes through listxattr, getxattr and setxattr, and
 * packs POSIX ACLs into the byte layout of their attribute. It also reads and sets inode flags
 * through the FS_IOC_GETFLAGS and FS_IOC_SETFLAGS ioctls. Each probe tries the feature on a
 * throwaway file in the folder, deletes the file, and returns the failure text prefixed with the
 * folder. TAttributeFolder runs AttributesUnsupported on a new folder under each candidate base in
 * turn and keeps the first folder that passes.
 */
#include "support/Attributes.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include "support/FileFixtures.h"

const char* const AccessACL = "system.posix_acl_access";
const char* const DefaultACL = "system.posix_acl_default";

namespace {

// Appends the low `size` bytes of value, least significant first; value 6 with size 2 adds the
// bytes 0x06 0x00.
void PutLittleEndian(std::string& bytes, std::uint32_t value, int size) {
  for (int i = 0; i < size; ++i) bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
}

}  // namespace

// After the 4-byte version, each entry takes 8 bytes (2 tag, 2 perm, 4 id), so five entries give
// 44 bytes. Entries are written in the order given, so the caller must pass them already sorted.
std::string ACLValue(const std::vector<TACLEntry>& entries) {
  std::string bytes;
  PutLittleEndian(bytes, 2, 4);  // the format's version
  for (const TACLEntry& e : entries) {
    PutLittleEndian(bytes, e.tag, 2);
    PutLittleEndian(bytes, e.perm, 2);
    PutLittleEndian(bytes, e.id, 4);
  }
  return bytes;
}

std::map<std::string, std::string> AttributesOf(const std::string& path) {
  std::map<std::string, std::string> attributes;
  // A null buffer asks only for the length of the NUL-separated name list; 0 or less means no
  // attributes or no answer, and both give the empty map.
  ssize_t size = listxattr(path.c_str(), nullptr, 0);
  if (size <= 0) return attributes;
  std::string names(static_cast<std::size_t>(size), '\0');
  // If the list grew since the first call this fails and the map stays empty; if it shrank, the
  // resize trims the unused tail.
  size = listxattr(path.c_str(), &names[0], names.size());
  if (size < 0) return attributes;
  names.resize(static_cast<std::size_t>(size));
  // Each pass reads one NUL-terminated name and steps past its terminator.
  for (std::size_t at = 0; at < names.size();) {
    std::string name = names.c_str() + at;
    at += name.size() + 1;
    if (name.empty()) continue;
    ssize_t length = getxattr(path.c_str(), name.c_str(), nullptr, 0);
    // An attribute with an empty value is kept as an empty string; one whose value cannot be read
    // (length -1) is left out of the map.
    std::string value(length > 0 ? static_cast<std::size_t>(length) : 0, '\0');
    if (length > 0) length = getxattr(path.c_str(), name.c_str(), &value[0], value.size());
    // The substr trims the value when it shrank between the two getxattr calls.
    if (length >= 0) attributes[name] = value.substr(0, static_cast<std::size_t>(length));
  }
  return attributes;
}

void SetAttribute(const std::string& path, const std::string& name, const std::string& value) {
  if (setxattr(path.c_str(), name.c_str(), value.data(), value.size(), 0) != 0)
    ADD_FAILURE() << "cannot set " << name << " on " << path << ": " << std::strerror(errno);
}

std::string AttributesUnsupported(const std::string& folder) {
  const std::string probe = folder + "/.attribute-probe";
  WriteBytes(probe, "");
  std::string why;
  // User attributes are probed first; the ACL is only tried where they work, so the reason names
  // the first feature that fails.
  if (setxattr(probe.c_str(), "user.probe", "1", 1, 0) != 0) {
    why = "its file system keeps no user attributes (" + std::string(std::strerror(errno)) + ")";
  } else {
    const std::string acl = ACLValue({{TACLEntry::Owner, 6},
                                      {TACLEntry::User, 6, 65533},
                                      {TACLEntry::OwningGroup, 4},
                                      {TACLEntry::Mask, 6},
                                      {TACLEntry::Other, 0}});
    if (setxattr(probe.c_str(), AccessACL, acl.data(), acl.size(), 0) != 0)
      why = "its file system keeps no ACLs (" + std::string(std::strerror(errno)) + ")";
  }
  // The probe file is removed whether or not the probes succeeded.
  unlink(probe.c_str());
  return why.empty() ? why : folder + ": " + why;
}

long InodeFlagsOf(const std::string& path) {
  // O_NONBLOCK keeps the open of a FIFO from waiting for a writer.
  int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return -1;
  int flags = 0;
  const bool got = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
  close(fd);
  // The cast through unsigned keeps a flag word with its top bit set non-negative, so -1 only ever
  // means failure.
  return got ? static_cast<long>(static_cast<unsigned>(flags)) : -1;
}

void SetInodeFlags(const std::string& path, long flags) {
  int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  int value = static_cast<int>(flags);
  if (fd < 0 || ioctl(fd, FS_IOC_SETFLAGS, &value) != 0)
    ADD_FAILURE() << "cannot set the inode flags of " << path << ": " << std::strerror(errno);
  if (fd >= 0) close(fd);
}

std::string InodeFlagsUnsupported(const std::string& folder) {
  const std::string probe = folder + "/.flag-probe";
  WriteBytes(probe, "");
  std::string why;
  const long flags = InodeFlagsOf(probe);
  int fd = open(probe.c_str(), O_RDONLY | O_CLOEXEC);
  // The three flags are added to the file's existing flags, and reading them back checks that the
  // file system kept them.
  int wanted = static_cast<int>(flags | FS_NOATIME_FL | FS_SYNC_FL | FS_NODUMP_FL);
  if (flags < 0) {
    why = "its file system keeps no inode flags";
  } else if (fd < 0 || ioctl(fd, FS_IOC_SETFLAGS, &wanted) != 0 || InodeFlagsOf(probe) != wanted) {
    why = "its file system does not keep the flags A, S and d (" + std::string(std::strerror(errno)) + ")";
  }
  if (fd >= 0) close(fd);
  unlink(probe.c_str());
  return why.empty() ? why : folder + ": " + why;
}

// TMPDIR is used only when it is an absolute path. If mkdtemp fails under every base, both Path
// and Why stay empty. Each folder that fails the probe adds its reason to why_, separated by "; ",
// and is deleted.
TAttributeFolder::TAttributeFolder() {
  std::vector<std::string> bases;
  if (const char* tmp = std::getenv("TMPDIR")) {
    if (tmp[0] == '/') bases.push_back(tmp);
  }
  for (const char* base : {"/tmp", "/var/tmp", "/dev/shm"}) bases.push_back(base);
  for (const std::string& base : bases) {
    std::string pattern = base + "/tolvo-attributes-XXXXXX";
    if (!mkdtemp(&pattern[0])) continue;
    const std::string whyNot = AttributesUnsupported(pattern);
    if (whyNot.empty()) {
      // mkdtemp creates the folder with mode 0700.
      chmod(pattern.c_str(), 0755);  // other users reach the files, as the ACLs say
      path_ = pattern;
      why_.clear();
      return;
    }
    why_ += (why_.empty() ? "" : "; ") + whyNot;
    std::error_code ignored;
    std::filesystem::remove_all(pattern, ignored);
  }
}

// When no base passed, path_ is empty and there is nothing to remove.
TAttributeFolder::~TAttributeFolder() {
  if (path_.empty()) return;
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

// Extended attributes and POSIX ACLs of test files, read and written through the
// system's attribute calls; an ACL is built as the bytes of its attribute.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <sys/types.h>
#include <vector>

// The attributes that hold a file's access ACL and a folder's default ACL.
extern const char* const AccessACL;
extern const char* const DefaultACL;

// One entry of an ACL: a tag as the system numbers it and its rwx bits.
struct TACLEntry {
  enum Tag : std::uint16_t { Owner = 0x01, User = 0x02, OwningGroup = 0x04, Group = 0x08, Mask = 0x10, Other = 0x20 };
  Tag tag;
  unsigned perm;  // 4 read, 2 write, 1 execute
  std::uint32_t id = 0xFFFFFFFFu;  // the user or group of User and Group entries
};

// The attribute value of an ACL; the entries in the system's order (by tag, then id).
std::string ACLValue(const std::vector<TACLEntry>& entries);

// Every extended attribute of a file, by name; empty where it has none.
std::map<std::string, std::string> AttributesOf(const std::string& path);
// Sets one attribute; fails the current test when it cannot.
void SetAttribute(const std::string& path, const std::string& name, const std::string& value);

// Why a folder's file system cannot hold ACLs and user attributes; empty where it can.
std::string AttributesUnsupported(const std::string& folder);

// A file's inode flags (chattr's attributes, FS_IOC_GETFLAGS); -1 where it has none.
long InodeFlagsOf(const std::string& path);
// Sets them; fails the current test when it cannot.
void SetInodeFlags(const std::string& path, long flags);
// Why a folder's file system cannot keep the inode flags A, S and d on a file; empty
// where it can.
std::string InodeFlagsUnsupported(const std::string& folder);

// A new folder on a file system that holds ACLs and user attributes, which other users
// can reach: the first such of $TMPDIR, /tmp, /var/tmp and /dev/shm, removed with all
// in it at the end. Path is empty and Why says why where the machine has none.
class TAttributeFolder {
 public:
  TAttributeFolder();
  ~TAttributeFolder();
  TAttributeFolder(const TAttributeFolder&) = delete;
  TAttributeFolder& operator=(const TAttributeFolder&) = delete;
  const std::string& Path() const { return path_; }
  const std::string& Why() const { return why_; }

 private:
  std::string path_, why_;
};

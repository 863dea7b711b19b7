#include "platform/FileAttributes.h"

#include <algorithm>
#include <cerrno>
#include <linux/fs.h>
#include <string>
#include <vector>

#include "platform/SystemCalls.h"

namespace {

// Makes to's extended attributes those of from, touching only what differs: an
// attribute that cannot be set (a security label, say) but already holds the value
// needs no setting.
bool CopyExtendedAttributes(int from, int to) {
  std::vector<std::string> wanted, present;
  if (sys::Flistxattr(from, wanted) != 0 || sys::Flistxattr(to, present) != 0) return false;
  for (const std::string& name : present)
    if (std::find(wanted.begin(), wanted.end(), name) == wanted.end() && sys::Fremovexattr(to, name) != 0)
      return false;
  for (const std::string& name : wanted) {
    std::string value, existing;
    if (sys::Fgetxattr(from, name, value) != 0) return false;
    bool same = std::find(present.begin(), present.end(), name) != present.end() &&
                sys::Fgetxattr(to, name, existing) == 0 && existing == value;
    if (!same && sys::Fsetxattr(to, name, value) != 0) return false;
  }
  return true;
}

// The inode flags that chattr gives a file and that a replacement can take. Immutable
// and append-only are not among them: a file with either is never opened for a save.
constexpr unsigned CarriedFlags = FS_SECRM_FL | FS_UNRM_FL | FS_COMPR_FL | FS_SYNC_FL | FS_NODUMP_FL |
                                  FS_NOATIME_FL | FS_NOCOMP_FL | FS_JOURNAL_DATA_FL | FS_NOTAIL_FL |
                                  FS_NOCOW_FL | FS_DAX_FL;

// The system refuses the request itself: the file system keeps no inode flags.
bool NoFlagsHere(int error) { return error == ENOTTY || error == ENOTSUP || error == EOPNOTSUPP; }

// Makes to's carried flags those of from, leaving the flags the file system itself
// keeps (how the file is stored) as to has them.
bool CopyInodeFlags(int from, int to) {
  unsigned wanted = 0, present = 0;
  if (sys::Getflags(from, wanted) != 0) return NoFlagsHere(errno);
  if (sys::Getflags(to, present) != 0) return (wanted & CarriedFlags) == 0;
  const unsigned flags = (present & ~CarriedFlags) | (wanted & CarriedFlags);
  return flags == present || sys::Setflags(to, flags) == 0;
}

}  // namespace

bool CarryAttributes(int from, int to) {
  struct stat st;
  if (sys::Fstat(from, st) != 0) return false;
  // In this order: the flags while the replacement is the saver's own; a change of
  // owner clears the set-user-ID bit and file capabilities, and setting an access ACL
  // rewrites the group bits from its mask, so the owner comes next and the permission
  // bits last.
  if (!CopyInodeFlags(from, to)) return false;
  if (sys::Fchown(to, st.st_uid, st.st_gid) != 0) return false;
  if (!CopyExtendedAttributes(from, to)) return false;
  return sys::Fchmod(to, st.st_mode & 07777) == 0;
}

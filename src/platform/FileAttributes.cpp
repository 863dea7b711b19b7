#include "platform/FileAttributes.h"

#include <algorithm>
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

}  // namespace

bool CarryAttributes(int from, int to) {
  struct stat st;
  if (sys::Fstat(from, st) != 0) return false;
  // In this order: a change of owner clears the set-user-ID bit and file capabilities,
  // and setting an access ACL rewrites the group bits from its mask, so the owner comes
  // first and the permission bits last.
  if (sys::Fchown(to, st.st_uid, st.st_gid) != 0) return false;
  if (!CopyExtendedAttributes(from, to)) return false;
  return sys::Fchmod(to, st.st_mode & 07777) == 0;
}

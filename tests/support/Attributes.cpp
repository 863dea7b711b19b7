#include "support/Attributes.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include "support/FileFixtures.h"

const char* const AccessACL = "system.posix_acl_access";
const char* const DefaultACL = "system.posix_acl_default";

namespace {

void PutLittleEndian(std::string& bytes, std::uint32_t value, int size) {
  for (int i = 0; i < size; ++i) bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
}

}  // namespace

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
  ssize_t size = listxattr(path.c_str(), nullptr, 0);
  if (size <= 0) return attributes;
  std::string names(static_cast<std::size_t>(size), '\0');
  size = listxattr(path.c_str(), &names[0], names.size());
  if (size < 0) return attributes;
  names.resize(static_cast<std::size_t>(size));
  for (std::size_t at = 0; at < names.size();) {
    std::string name = names.c_str() + at;
    at += name.size() + 1;
    if (name.empty()) continue;
    ssize_t length = getxattr(path.c_str(), name.c_str(), nullptr, 0);
    std::string value(length > 0 ? static_cast<std::size_t>(length) : 0, '\0');
    if (length > 0) length = getxattr(path.c_str(), name.c_str(), &value[0], value.size());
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
  unlink(probe.c_str());
  return why.empty() ? why : folder + ": " + why;
}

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

TAttributeFolder::~TAttributeFolder() {
  if (path_.empty()) return;
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

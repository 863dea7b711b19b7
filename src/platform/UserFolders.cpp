/*
 * Finds a per-user base folder from an environment variable or the home folder, and makes a folder
 * path one level at a time.
 */
#include "platform/UserFolders.h"

#include <cstdlib>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

std::string UserFolder(const char* variable, const std::string& underHome) {
  const char* value = std::getenv(variable);
  if (value && value[0] == '/') return value;
  std::string home;
  const char* fromEnvironment = std::getenv("HOME");
  if (fromEnvironment && fromEnvironment[0] != '\0') {
    home = fromEnvironment;
  } else if (const passwd* user = getpwuid(getuid())) {
    home = user->pw_dir;
  }
  return home + "/" + underHome;
}

void MakeFolders(const std::string& folder, mode_t mode) {
  // Starting at 1 skips the leading slash: for "/a/b" it makes "/a", then "/a/b" at npos; each
  // mkdir's failure, EEXIST among them, is ignored.
  for (std::string::size_type slash = 1; slash != std::string::npos;) {
    slash = folder.find('/', slash + 1);
    mkdir(folder.substr(0, slash).c_str(), mode);
  }
}

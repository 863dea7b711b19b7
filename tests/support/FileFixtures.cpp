/*
 * Builds test fixtures: fresh folders, whole-file reads and writes, deterministic letter content,
 * and a scoped cap on open descriptors that restores the saved limit.
 */
#include "support/FileFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <sys/stat.h>
#include <unistd.h>

std::string FreshFolder() {
  std::string folder = "fixture-XXXXXX";
  // The template is relative, so the folder is created in the current directory; if mkdtemp fails,
  // the template itself is returned.
  if (!mkdtemp(&folder[0])) ADD_FAILURE() << "cannot create a fixture folder";
  char* absolute = realpath(folder.c_str(), nullptr);
  std::string result = absolute ? absolute : folder;
  std::free(absolute);
  return result;
}

void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) ADD_FAILURE() << "cannot write fixture " << path;
}

std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    ADD_FAILURE() << "cannot read " << path;
    return std::string();
  }
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string LetterPattern(std::size_t size, int seed) {
  std::string bytes(size, '\0');
  // With seed 0 the content starts A, H, O, V, C; it holds no newline bytes.
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>('A' + (i * 7 + seed) % 26);
  return bytes;
}

bool PathExists(const std::string& path) {
  struct stat st;
  // lstat counts a dangling symlink as existing.
  return lstat(path.c_str(), &st) == 0;
}

std::vector<std::string> FolderEntries(const std::string& folder) {
  std::vector<std::string> names;
  if (DIR* dir = opendir(folder.c_str())) {
    while (dirent* entry = readdir(dir)) {
      std::string name = entry->d_name;
      if (name != "." && name != "..") names.push_back(name);
    }
    closedir(dir);
  }
  std::sort(names.begin(), names.end());
  return names;
}

TDescriptorLimit::TDescriptorLimit(int spare) {
  if (getrlimit(RLIMIT_NOFILE, &saved_) != 0) return;
  // Opening /dev/null gives the lowest free descriptor; with lowest 5 and spare 1 the limit
  // becomes 6, so descriptor 5 can be opened but 6 cannot.
  const int lowest = open("/dev/null", O_RDONLY);
  if (lowest < 0) return;
  close(lowest);
  rlimit tight = saved_;
  tight.rlim_cur = static_cast<rlim_t>(lowest + spare);
  reached_ = setrlimit(RLIMIT_NOFILE, &tight) == 0;
}

bool TDescriptorLimit::Lift() {
  if (!reached_) return true;
  // If the restore fails, reached_ stays true, so the destructor tries again; with no limit set,
  // Lift returns true at once.
  reached_ = setrlimit(RLIMIT_NOFILE, &saved_) != 0;
  return !reached_;
}

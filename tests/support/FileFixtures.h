// Files built byte by byte inside the test program's private folder.
#pragma once

#include <cstddef>
#include <string>
#include <vector>
#include <sys/resource.h>

// A new, empty folder of its own for one test.
std::string FreshFolder();

void WriteBytes(const std::string& path, const std::string& bytes);
// The whole content; fails the current test when the file cannot be read.
std::string ReadBytes(const std::string& path);
// Letters A to Z in an order the seed shifts: a file content that a line read keeps whole.
std::string LetterPattern(std::size_t size, int seed);
bool PathExists(const std::string& path);
// The names in a folder, sorted, without "." and "..".
std::vector<std::string> FolderEntries(const std::string& folder);

// The process's soft limit on open files at its lowest free descriptor, so that no
// new one can be opened (or only `spare` more), until Lift or the end of the object.
class TDescriptorLimit {
 public:
  explicit TDescriptorLimit(int spare = 0);
  ~TDescriptorLimit() { Lift(); }
  TDescriptorLimit(const TDescriptorLimit&) = delete;
  TDescriptorLimit& operator=(const TDescriptorLimit&) = delete;
  bool Reached() const { return reached_; }
  bool Lift();  // true once the old limit is back

 private:
  rlimit saved_{};
  bool reached_ = false;
};

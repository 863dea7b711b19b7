// Files built byte by byte inside the test program's private folder.
#pragma once

#include <string>
#include <vector>

// A new, empty folder of its own for one test.
std::string FreshFolder();

void WriteBytes(const std::string& path, const std::string& bytes);
// The whole content; fails the current test when the file cannot be read.
std::string ReadBytes(const std::string& path);
bool PathExists(const std::string& path);
// The names in a folder, sorted, without "." and "..".
std::vector<std::string> FolderEntries(const std::string& folder);

// The per-user folders of the desktop's base directories, and making them.
#pragma once

#include <string>
#include <sys/types.h>

// $variable where it holds an absolute path (a relative value does not count), else
// the home folder's `underHome` (".config", ".local/state"): $HOME, or the user's home
// folder where HOME is unset or empty.
std::string UserFolder(const char* variable, const std::string& underHome);

// Makes a folder and each folder above it that is missing, asking for the mode (the
// umask applies). Failures show when a file is made there.
void MakeFolders(const std::string& folder, mode_t mode);

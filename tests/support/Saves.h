// The program's saves as the file tests drive them: each is given the file's name and
// the bytes the file is to hold, and raises as the program's save does.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "platform/Files.h"

// FileBuffer := the 3776 bytes, then the record write.
void SaveRecordBytes(const std::string& name, const std::string& bytes);
// StartFile bound to the name, LastFileName := the bytes, then the start-file write,
// its creation raising or untested.
void SaveStartFileName(const std::string& name, const std::string& bytes);
void SaveStartFileNameUntested(const std::string& name, const std::string& bytes);
// The comment save.
void SaveCommentBytes(const std::string& name, const std::string& bytes);

// One of those saves, tried with old and new content of these sizes.
struct TSizedSave {
  const char* what;
  std::size_t oldSize, newSize;
  void (*save)(const std::string& name, const std::string& content);
};

// A fault of the file layer's system calls that is switched off again whatever the
// test's outcome.
struct CallFault {
  explicit CallFault(std::function<int(TFileCall)> fault) { SetFileCallFaultForTesting(std::move(fault)); }
  ~CallFault() { SetFileCallFaultForTesting(nullptr); }
};

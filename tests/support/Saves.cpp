/*
 * Drives the program's saves for the file tests. The record save copies the given bytes into
 * FileBuffer and then writes. The start-file saves bind StartFile and set LastFileName before
 * WriteStartFile, and differ only in the creation mode they pass.
 */
#include "support/Saves.h"

#include <cstring>

#include "model/Global.h"
#include "model/Records.h"

void SaveRecordBytes(const std::string& name, const std::string& bytes) {
  // Copies exactly RecordSize bytes, so the string must hold at least that many.
  std::memcpy(FileBuffer.Bytes, bytes.data(), RecordSize);
  WriteRecordFile(name);
}

namespace {

void SaveStart(const std::string& name, const std::string& bytes, TStartFileCreation creation) {
  StartFile.Assign(name);
  LastFileName = bytes;
  WriteStartFile(creation);
}

}  // namespace

void SaveStartFileName(const std::string& name, const std::string& bytes) {
  SaveStart(name, bytes, TStartFileCreation::Raising);
}

void SaveStartFileNameUntested(const std::string& name, const std::string& bytes) {
  SaveStart(name, bytes, TStartFileCreation::Untested);
}

void SaveCommentBytes(const std::string& name, const std::string& bytes) { SaveCommentText(name, bytes); }

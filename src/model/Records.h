// Reading and writing particle-set files, the start file and the comment file.
//
// PackFileRecord, UnpackFileRecord and CommentFileName are declared in Global.h.
// The routines here raise on failure (EInOutError with the I/O result code unless
// stated otherwise) and close the file they opened before raising. A command that
// tests a step instead of raising it (a missing start file, a particle-set file that
// cannot be opened, a start file created without a test) uses the steps of DataFile,
// StartFile and CommentFile itself.
#pragma once

#include <string>

#include "model/Global.h"

// DataFile: Assign, Reset(RecordSize), Read into FileBuffer, Close; each step raises.
// The state is not unpacked; a short read leaves its bytes at the start of FileBuffer
// and raises 100.
void ReadRecordFile(const std::string& name);

// DataFile: Assign, Rewrite(RecordSize), Write FileBuffer, Close; each step raises,
// and the old file stays as it was when any of them fails.
void WriteRecordFile(const std::string& name);

// How a command treats the creation of the start file.
enum class TStartFileCreation {
  Raising,   // a failed creation raises its own code
  Untested,  // a failed creation shows at the write, as "I/O error 103" (file not open)
};

// Creates the start file's folder, then StartFile (bound once at start-up): Rewrite,
// Write LastFileName, Flush, Close; each later step raises.
void WriteStartFile(TStartFileCreation creation = TStartFileCreation::Raising);

// The comment text of a file: false when the file cannot be opened (nothing loaded),
// but for want of a descriptor, which raises EInOutError 4;
// otherwise the whole file with every line break (CR LF, lone CR, lone LF) as CR LF
// and every other byte as it is. A read failing after the open raises EFOpenError.
bool LoadCommentText(const std::string& name, std::string& text);

// Writes the text unchanged as one safe whole-file write. A failure to create the file
// raises EInOutError with its code; a failure while writing raises EFCreateError(name).
void SaveCommentText(const std::string& name, const std::string& text);

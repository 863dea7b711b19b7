// Reading and writing particle-set files, the start file and the comment file.
//
// PackFileRecord, UnpackFileRecord and CommentFileName are declared in Global.h.
// The routines here raise on failure (EInOutError with the I/O result code unless
// stated otherwise); a command that tests a step itself uses TTypedFile/TTextFile.
#pragma once

#include <string>

#include "model/Global.h"

// DataFile: Assign, Reset(RecordSize), Read into FileBuffer, Close. The state is not
// unpacked; a short read leaves its bytes at the start of FileBuffer and raises 100.
void ReadRecordFile(const std::string& name);

// DataFile: Assign, Rewrite(RecordSize), Write FileBuffer, Close (the old file stays
// as it was when any step fails).
void WriteRecordFile(const std::string& name);

// StartFile: creates its folder, then Assign, Rewrite, Write LastFileName, Flush, Close.
void WriteStartFile();

// The comment text of a file: false when the file cannot be opened (nothing loaded);
// otherwise the whole file with every line break (CR LF, lone CR, lone LF) as CR LF,
// ended by a byte 0 if there is one. A read failing after the open raises EFOpenError.
bool LoadCommentText(const std::string& name, std::string& text);

// Writes the text unchanged as one safe whole-file write. A failure to create the file
// raises EInOutError with its code; a failure while writing raises EFCreateError(name).
void SaveCommentText(const std::string& name, const std::string& text);

// Typed files of fixed-size records and text files, with I/O result codes.
//
// Every operation returns its I/O result code (0 on success); the caller either tests
// it or raises it with CheckIO. File names are bytes in the user's locale encoding.
//
// A file created with Rewrite is written to a temporary file in the same folder and
// put in place by Close, so a save that fails half-way leaves the old file as it was,
// and a new name appears only with its whole content. The name follows symbolic links
// only as an open of it would (the system's protections of links apply); the
// replacement lands on the link's target and carries what the target carries: its
// inode flags, owner, group, permissions and extended attributes (its ACL among them).
// A new file gets the rights a plain creation gets in its folder (the umask, or the
// folder's default ACL). Where a rename would not do (no temporary can be made beside
// the target, the rename is refused, the target has other hard links, an owner, a flag
// or an attribute the new file cannot keep), Close overwrites the target in place: a
// recovery copy holds the old bytes until the new ones are on the disk (Recovery.h),
// the room for the new content is reserved first, and the old bytes are put back if
// the overwrite fails or the name no longer stands for the file at its end.
// A name that is not a regular file or folder (a FIFO, a socket, a device) is refused
// with 5 at once, never waited on. A write past the file-size limit fails with 101
// (the process ignores SIGXFSZ) instead of ending the program. A step that finds no
// descriptor free fails with 4 and leaves some free for the box that reports it.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

class TTypedFile {
 public:
  TTypedFile() = default;
  ~TTypedFile();
  TTypedFile(const TTypedFile&) = delete;
  TTypedFile& operator=(const TTypedFile&) = delete;

  void Assign(const std::string& name);  // binds the name; an open file is discarded
  const std::string& Name() const { return name_; }

  int Reset(std::size_t recordSize);    // open an existing file for reading and writing
  int Rewrite(std::size_t recordSize);  // create, or replace at Close
  int Read(void* record);               // one record; a short read fails with 100 after
                                        // the bytes that were there landed in the record
  int Write(const void* record);        // one record
  int Close();

 private:
  std::string name_;
  struct Impl;
  Impl* impl_ = nullptr;
};

class TTextFile {
 public:
  TTextFile() = default;
  ~TTextFile();
  TTextFile(const TTextFile&) = delete;
  TTextFile& operator=(const TTextFile&) = delete;

  void Assign(const std::string& name);
  const std::string& Name() const { return name_; }

  int Reset();    // open an existing file for reading
  int Rewrite();  // create, or replace at Close
  int ReadLn(std::string& line);  // up to LF, CR LF or byte 26; a lone CR is dropped
  int Write(const std::string& text);  // no line break added
  int Flush();
  int Close();

 private:
  std::string name_;
  struct Impl;
  Impl* impl_ = nullptr;
};

// Whole-file text of a file (the comment memo's load); false when it cannot be opened.
bool ReadWholeFile(const std::string& name, std::string& content);
// Replaces a file's content as a whole, safely as Rewrite does; returns the I/O code.
int WriteWholeFile(const std::string& name, const std::string& content);

// The start file's fixed per-user location: $XDG_CONFIG_HOME/tolvo/Start.tvx2, or
// ~/.config/tolvo/Start.tvx2; CreateStartFileFolder makes its folder when missing.
std::string StartFilePath();
void CreateStartFileFolder();

// Test hook: makes the next writes of Write/WriteWholeFile fail with this I/O code
// (0 switches it off).
void SetWriteFaultForTesting(int code);

// The system calls that opening and saving a file make, for fault-injection tests.
// Mkstemp creates a temporary; Fallocate reserves the room of an in-place write;
// Unlink removes a temporary or a recovery copy; Getflags and Setflags read and give
// the inode flags; Link gives a recovery copy its name.
enum class TFileCall {
  Stat, Open, Fstat, Read, Mkstemp, Write, Fsync, Fchown, Fchmod, Close, Rename,
  Pread, Fallocate, Pwrite, Ftruncate, Flistxattr, Fgetxattr, Fsetxattr, Fremovexattr,
  Unlink, Getflags, Setflags, Link,
};
// Test hook: asked before each of those calls; a nonzero answer makes the call fail
// with that errno. An empty function switches it off.
void SetFileCallFaultForTesting(std::function<int(TFileCall)> fault);

#include "model/Records.h"

#include <cstring>

#include "platform/Errors.h"

namespace {

constexpr int FieldSize = 10;  // the x87 extended format, without the padding of long double

// Bytes are copied, never loaded as numbers, so every bit pattern survives: NaNs,
// denormals and unnormals alike.
uint8_t* Field(int offset) { return FileBuffer.Bytes + offset; }
void Put(int offset, const Extended& value) { std::memcpy(Field(offset), &value, FieldSize); }
void Take(int offset, Extended& value) { std::memcpy(&value, Field(offset), FieldSize); }
void Copy(Extended& to, const Extended& from) { std::memcpy(&to, &from, FieldSize); }

Extended* const ParameterBlock[] = {&dt, &A1, &B1, &C1, &D1, &F1, &A2, &B2, &C2, &D2, &F2};

// The six per-particle arrays in record order, each with its area.
struct Area {
  Extended* values;
  int offset;
};
const Area Areas[] = {{X, RecordLayout::X},   {Y, RecordLayout::Y},   {Z, RecordLayout::Z},
                      {Ux, RecordLayout::Ux}, {Uy, RecordLayout::Uy}, {Uz, RecordLayout::Uz}};

int SlotOffset(const Area& area, int i) { return area.offset + FieldSize * (i - 1); }

}  // namespace

void PackFileRecord() {
  int offset = RecordLayout::Parameters;
  for (Extended* parameter : ParameterBlock) {
    Put(offset, *parameter);
    offset += FieldSize;
  }
  for (int i = 1; i <= ParticleCount; ++i) FileBuffer.Bytes[RecordLayout::Present + i - 1] = Present[i];
  for (int i = 1; i <= ParticleCount; ++i)
    for (const Area& area : Areas) Put(SlotOffset(area, i), area.values[i]);
}

void UnpackFileRecord() {
  int offset = RecordLayout::Parameters;
  for (Extended* parameter : ParameterBlock) {
    Take(offset, *parameter);
    offset += FieldSize;
  }
  for (int i = 1; i <= ParticleCount; ++i) Present[i] = FileBuffer.Bytes[RecordLayout::Present + i - 1];
  for (int i = 1; i <= ParticleCount; ++i) {
    for (const Area& area : Areas) Take(SlotOffset(area, i), area.values[i]);
    Copy(ViewX[i], X[i]);
    Copy(NewX[i], X[i]);
    Copy(ViewY[i], Y[i]);
    Copy(NewY[i], Y[i]);
    Copy(ViewZ[i], Z[i]);
    Copy(NewZ[i], Z[i]);
    Copy(NewUx[i], Ux[i]);
    Copy(NewUy[i], Uy[i]);
    Copy(NewUz[i], Uz[i]);
  }
}

std::string CommentFileName(const std::string& dataFileName) {
  std::string name = dataFileName;
  if (name.size() >= 4) name.resize(name.size() - 4);
  return name + ".txt";
}

// Every step raises; a failed read or write still closes the file (a failed write
// thereby drops the half-written replacement, and the old file stays).
namespace {

void CloseAndRaise(TTypedFile& file, int code) {
  file.Close();
  throw EInOutError(code);
}

}  // namespace

void ReadRecordFile(const std::string& name) {
  DataFile.Assign(name);
  CheckIO(DataFile.Reset(RecordSize));
  if (int code = DataFile.Read(&FileBuffer)) CloseAndRaise(DataFile, code);
  CheckIO(DataFile.Close());
}

void WriteRecordFile(const std::string& name) {
  DataFile.Assign(name);
  CheckIO(DataFile.Rewrite(RecordSize));
  if (int code = DataFile.Write(&FileBuffer)) CloseAndRaise(DataFile, code);
  CheckIO(DataFile.Close());
}

void WriteStartFile(TStartFileCreation creation) {
  CreateStartFileFolder();
  const int created = StartFile.Rewrite();
  if (creation == TStartFileCreation::Raising) CheckIO(created);
  if (int code = StartFile.Write(LastFileName)) {
    StartFile.Close();
    throw EInOutError(code);
  }
  CheckIO(StartFile.Flush());
  CheckIO(StartFile.Close());
}

bool LoadCommentText(const std::string& name, std::string& text) {
  CommentFile.Assign(name);
  const int opened = CommentFile.Reset();
  // Without a descriptor free the file may well be there: the memo would keep the last
  // set's text, and the next save would write it over this set's comment.
  if (opened == 4) CheckIO(opened);
  if (opened != 0) return false;
  CheckIO(CommentFile.Close());
  std::string content;
  if (!ReadWholeFile(name, content)) throw EFOpenError(name);
  // The memo keeps the lines with CR LF, and every other byte, a byte 0 included: a
  // text cut at one would lose the rest of the file at the next save.
  std::string lines;
  lines.reserve(content.size() + content.size() / 16);
  for (std::string::size_type i = 0; i < content.size(); ++i) {
    char c = content[i];
    if (c == '\r' || c == '\n') {
      lines += "\r\n";
      if (c == '\r' && i + 1 < content.size() && content[i + 1] == '\n') ++i;
    } else {
      lines += c;
    }
  }
  text.swap(lines);
  return true;
}

void SaveCommentText(const std::string& name, const std::string& text) {
  CommentFile.Assign(name);
  CheckIO(CommentFile.Rewrite());
  int code = CommentFile.Write(text);
  int closed = CommentFile.Close();
  if (code != 0 || closed != 0) throw EFCreateError(name);
}

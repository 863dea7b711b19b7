// The file commands of the main window and the comment memo's save question.
#include "ui/Main.h"

#include "editor/Edit.h"
#include "model/Figures.h"
#include "model/Global.h"
#include "model/Records.h"
#include "platform/Errors.h"

namespace {

const char* const SquareSetLabel = "This is a stabil structur of taons";

// A raising step: a failure closes the file and raises its I/O error.
template <class File>
void CheckStep(File& file, int code) {
  if (code == 0) return;
  file.Close();
  throw EInOutError(code);
}

}  // namespace

void TMainForm::New1Click() {
  if (ExecModal(*EditDlg) != 1) return;  // what the editor applied stays applied
  ImageMode = 0;
  Go->setEnabled(true);
  Null00->setEnabled(true);
  FName->SetText(CurrentFileName);
  StepCount = 0;
  LTime->setText("0");
  DrawParticles();
  FillListing();
  FillParameterFields();
}

void TMainForm::Open1Click() {
  if (!OpenDialog.Execute(this)) return;
  ImageMode = 0;
  Go->setEnabled(true);
  Null00->setEnabled(true);
  CurrentFileName = OpenDialog.FileName;
  FName->SetText(CurrentFileName);

  ReadRecordFile(CurrentFileName);
  LastFileName = CurrentFileName;
  WriteStartFile();
  UnpackFileRecord();

  StepCount = 0;
  LTime->setText("0");
  DrawParticles();
  FillListing();
  FillParameterFields();

  LoadComment();
}

void TMainForm::LoadComment() {
  std::string text;
  if (LoadCommentText(CommentFileName(CurrentFileName), text)) Comment->SetText(text);
}

void TMainForm::Save1Click() {
  if (ImageMode != 0) return;
  PackFileRecord();
  WriteRecordFile(CurrentFileName);
}

void TMainForm::Saveas1Click() {
  if (ImageMode != 0) return;
  SaveUnderChosenName(TStartFileCreation::Untested);
}

void TMainForm::SaveUnderChosenName(TStartFileCreation startFileCreation) {
  if (!SaveDialog.Execute(this)) return;
  CurrentFileName = SaveDialog.FileName;
  FName->SetText(CurrentFileName);
  PackFileRecord();
  WriteRecordFile(CurrentFileName);

  LastFileName = CurrentFileName;
  WriteStartFile(startFileCreation);
}

void TMainForm::Exit1Click() { close(); }

void TMainForm::Daons1Click() {
  ImageMode = 0;
  Go->setEnabled(true);
  Null00->setEnabled(true);

  if (StartFile.Reset() != 0) {
    Dialogs().Information("The start File not found.");
    return;
  }
  CheckStep(StartFile, StartFile.ReadLn(LastFileName));
  CheckIO(StartFile.Close());

  if (LastFileName.empty()) {
    BuildFigure();
    CurrentFileName = SquareSetLabel;
    FillListing();
    FName->SetText(CurrentFileName);
    DrawParticles();
    return;
  }

  CurrentFileName = LastFileName;
  FName->SetText(CurrentFileName);
  DataFile.Assign(CurrentFileName);
  if (DataFile.Reset(RecordSize) != 0) {
    BuildFigure();  // drawn at the next repaint
    return;
  }
  CheckStep(DataFile, DataFile.Read(&FileBuffer));
  CheckIO(DataFile.Close());
  UnpackFileRecord();
  DrawParticles();
  FillListing();
}

void TMainForm::Spiral1Click() {
  ImageMode = 1;
  BuildFigure();
  Go->setEnabled(false);
  Null00->setEnabled(false);
  DrawImage();
}

void TMainForm::CommentChange() { CommentChanged = true; }

void TMainForm::CommentExit() {
  if (!CommentChanged) return;
  // Cleared before the question: neither No nor a failed save asks again until the
  // text changes.
  CommentChanged = false;
  if (!Dialogs().Confirm("The text was changed. Save now?")) return;
  // One whole-file replacement: a failed write leaves the previous comment file, and
  // a comment its file cannot store (Text raises) writes nothing.
  SaveCommentText(CommentFileName(CurrentFileName), Comment->Text());
}

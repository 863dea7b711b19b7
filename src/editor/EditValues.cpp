// The editor's values: the table and the particle fields from the state, the repaint
// reload, the table's events, "&Yes", OK and "Save As".
#include "editor/Edit.h"

#include "model/Global.h"
#include "model/Records.h"
#include "platform/Conversions.h"

uint8_t ShowVelocities = 0;

namespace {

bool Checked(bool (*button)()) { return button && button(); }

}  // namespace

void FillTable() {
  TStringGrid* table = EditDlg->DaonsTable;
  const bool velocities = ShowVelocities != 0;
  if (!velocities) {
    if (Checked(EditorHost.Taoscope)) table->SetCell(0, 0, "Taons");
    if (Checked(EditorHost.Gravoscope)) table->SetCell(0, 0, "Gravons");
    table->SetCell(1, 0, "X");
    table->SetCell(2, 0, "Y");
    table->SetCell(3, 0, "Z");
  } else {
    table->SetCell(0, 0, "Velo");
    table->SetCell(1, 0, "u(x)");
    table->SetCell(2, 0, "u(y)");
    table->SetCell(3, 0, "u(z)");
  }
  for (int i = 1; i <= ParticleCount; ++i) table->SetCell(0, i, std::to_string(i));
  for (int i = 1; i <= ParticleCount; ++i) {
    if (Present[i] != 0) {
      table->SetCell(1, i, FloatToStr(velocities ? Ux[i] : X[i]));
      table->SetCell(2, i, FloatToStr(velocities ? Uy[i] : Y[i]));
      table->SetCell(3, i, FloatToStr(velocities ? Uz[i] : Z[i]));
    } else {
      for (int c = 1; c <= 3; ++c) table->SetCell(c, i, std::string());
    }
  }
}

void ShowParticle() {
  TEditDlg* d = EditDlg;
  const int r = d->DaonsTable->Row();
  d->SetNumberOfTaon(std::to_string(r));
  d->EditX->SetText(FloatToStr(X[r]));
  d->EditY->SetText(FloatToStr(Y[r]));
  d->EditZ->SetText(FloatToStr(Z[r]));
  d->EditV->SetText(FloatToStr(Ux[r]));
  d->EditU->SetText(FloatToStr(Uy[r]));
  d->EditW->SetText(FloatToStr(Uz[r]));
  d->DaoTrue->setChecked(Present[r] != 0);
}

namespace {

// The eleven parameter fields with their parameters, in the order of the block.
struct TParameterField {
  TEdit* Field;
  Extended* Value;
};

std::vector<TParameterField> ParameterFields(TEditDlg* d) {
  return {{d->EditDT, &dt}, {d->EditA1, &A1}, {d->EditB1, &B1}, {d->EditC1, &C1},
          {d->EditD1, &D1}, {d->EditF1, &F1}, {d->EditA2, &A2}, {d->EditB2, &B2},
          {d->EditC2, &C2}, {d->EditD2, &D2}, {d->EditF2, &F2}};
}

}  // namespace

void TEditDlg::FormPaint() {
  EditFileName->SetText(CurrentFileName);
  ShowParticle();
  for (const TParameterField& p : ParameterFields(this)) p.Field->SetText(FloatToStr(*p.Value));
  FillTable();
}

void TEditDlg::ApplyParameterFields() {
  for (const TParameterField& p : ParameterFields(this)) *p.Value = StrToFloat(p.Field->Text());
}

void TEditDlg::DaonsTableSelectCell(int, int, bool&) {
  ShowParticle();  // still the row before the move; the selection is always allowed
}

void TEditDlg::DaonsTableClick() {
  ShowParticle();
  FillTable();
}

void TEditDlg::DaonsTableDblClick() {
  ShowVelocities = ShowVelocities == 0 ? 1 : 0;
  FillTable();
}

void TEditDlg::SubmitClick() {
  const int n = StrToInt(ToLocal(NumberOfTaon->text()));  // set only by ShowParticle
  // Each value is stored before the next field is read: a bad field keeps the earlier ones.
  X[n] = StrToFloat(EditX->Text());
  Y[n] = StrToFloat(EditY->Text());
  Z[n] = StrToFloat(EditZ->Text());
  Ux[n] = StrToFloat(EditV->Text());
  Uy[n] = StrToFloat(EditU->Text());
  Uz[n] = StrToFloat(EditW->Text());
  Present[n] = DaoTrue->isChecked() ? 1 : 0;
  FillTable();
}

void TEditDlg::OKBtnClick() {
  if (!SaveDialog.Execute(this)) return;  // nothing applied, nothing written
  const std::string name = SaveDialog.FileName;
  ApplyParameterFields();
  PackFileRecord();
  // A failed write leaves the file that was there as it was, and the names unchanged.
  WriteRecordFile(name);
  CurrentFileName = name;
  LastFileName = CurrentFileName;
  WriteStartFile();  // each step raises, the creation included
  for (int i = 1; i <= ParticleCount; ++i) {
    if (Present[i] == 0) continue;
    ViewX[i] = X[i];
    NewX[i] = X[i];
    ViewY[i] = Y[i];
    NewY[i] = Y[i];
    ViewZ[i] = Z[i];
    NewZ[i] = Z[i];
    NewUx[i] = Ux[i];
    NewUy[i] = Uy[i];
    NewUz[i] = Uz[i];
  }
}

void TEditDlg::SaveasClick() {
  if (!SaveDialog.Execute(this)) return;
  const std::string name = SaveDialog.FileName;
  EditFileName->SetText(name);
  ApplyParameterFields();
  PackFileRecord();
  WriteRecordFile(name);
}

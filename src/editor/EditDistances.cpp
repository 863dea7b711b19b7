// The four distance calculators: the distance between the rows of two slots as the
// table shows them (positions or velocities, 15 digits), and their resets.
#include "editor/Edit.h"

#include "platform/Conversions.h"
#include "platform/X87.h"

void TEditDlg::CalculateDistance(TEdit* first, TEdit* second, TEdit* result) {
  // Nothing is written before every conversion and the root have succeeded. A row
  // above the table's reads empty, a negative one raises the list-index error.
  const int32_t a = StrToInt(first->Text());
  const Extended xa = StrToFloat(DaonsTable->Cell(1, a));
  const Extended ya = StrToFloat(DaonsTable->Cell(2, a));
  const Extended za = StrToFloat(DaonsTable->Cell(3, a));
  const int32_t b = StrToInt(second->Text());
  const Extended xb = StrToFloat(DaonsTable->Cell(1, b));
  const Extended yb = StrToFloat(DaonsTable->Cell(2, b));
  const Extended zb = StrToFloat(DaonsTable->Cell(3, b));

  // d = sqrt(((xb - xa) * (xb - xa) + (yb - ya) * (yb - ya)) + (zb - za) * (zb - za))
  fpu::Clear();
  const Extended dx = fpu::Sub(xb, xa);
  const Extended dx2 = fpu::Mul(dx, dx);
  const Extended dy = fpu::Sub(yb, ya);
  const Extended dy2 = fpu::Mul(dy, dy);
  const Extended dz = fpu::Sub(zb, za);
  const Extended dz2 = fpu::Mul(dz, dz);
  const Extended xy = fpu::Add(dx2, dy2);
  const Extended d = fpu::Sqrt(fpu::Add(xy, dz2));

  result->SetText("0");
  result->SetText(FloatToStr(d));
}

void TEditDlg::Reset(TEdit* first, TEdit* second, TEdit* result) {
  first->SetText("0");
  second->SetText("0");
  result->SetText("0");
}

void TEditDlg::Calculate1Click() { CalculateDistance(EditCal1Part1, EditCal1Part2, EditResult1); }
void TEditDlg::Calculate2Click() { CalculateDistance(EditCal2Part1, EditCal2Part2, EditResult2); }
void TEditDlg::Calculate3Click() { CalculateDistance(EditCal3Part1, EditCal3Part2, EditResult3); }
void TEditDlg::Calculate4Click() { CalculateDistance(EditCal4Part1, EditCal4Part2, EditResult4); }
void TEditDlg::Reset1Click() { Reset(EditCal1Part1, EditCal1Part2, EditResult1); }
void TEditDlg::Reset2Click() { Reset(EditCal2Part1, EditCal2Part2, EditResult2); }
void TEditDlg::Reset3Click() { Reset(EditCal3Part1, EditCal3Part2, EditResult3); }
void TEditDlg::Reset4Click() { Reset(EditCal4Part1, EditCal4Part2, EditResult4); }

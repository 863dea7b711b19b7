// The view: drawing the particles and the spiral figure on the window's drawing area,
// the repaint and resize handlers, and the commands that turn, zoom and pan the view.
#include <QTabWidget>
#include <exception>

#include "model/Global.h"
#include "ui/Main.h"

bool LastDrawingFailed = false;
bool ShowNumbers = false;
Extended PanStep = 0, ZoomStep = 0, AngleStep = 0;
bool Spin = false;
int32_t LeftDownX = 0, LeftDownY = 0;
int32_t RightDownX = 0, RightDownY = 0;

namespace {

// Round(value / 2), halves to the even neighbour.
int32_t Half(int value) { return static_cast<int32_t>(fpu::Round(fpu::Div(value, 2))); }

void SetViewCentre() {
  CenterX = Half(MainForm->OuterWidth());
  CenterY = Half(MainForm->Pan->y());
}

// x' = (R11·x + R12·y) + R13·z and so on, then the pixel position from x' and z':
// the product, the halving, the centre, the pan offset. The pixel keeps the low half
// of the 64-bit rounded value.
struct TProjection {
  Extended RX, RY, RZ;
  int32_t SX, SY;
};

Extended Row(Extended a, Extended b, Extended c, Extended x, Extended y, Extended z) {
  return fpu::Add(fpu::Add(fpu::Mul(a, x), fpu::Mul(b, y)), fpu::Mul(c, z));
}

int32_t Pixel(int32_t centre, Extended rotated, Extended pan) {
  Extended scaled = fpu::Div(fpu::Mul(rotated, Zoom), 2);
  return static_cast<int32_t>(fpu::Round(fpu::Add(fpu::Add(centre, scaled), pan)));
}

TProjection Project(Extended x, Extended y, Extended z) {
  fpu::Clear();
  TProjection p;
  p.RX = Row(R11, R12, R13, x, y, z);
  p.RY = Row(R21, R22, R23, x, y, z);
  p.RZ = Row(R31, R32, R33, x, y, z);
  p.SX = Pixel(CenterX, p.RX, PanX);
  p.SY = Pixel(CenterY, p.RZ, PanY);
  return p;
}

// The pixels beside a point: the sum wraps as a 32-bit register does, and a point
// at the very edge of the range is clipped by the drawing area anyway.
int32_t Beside(int32_t v, int32_t d) {
  return static_cast<int32_t>(static_cast<uint32_t>(v) + static_cast<uint32_t>(d));
}

QRgb ParticleColour(int i) {
  if (MainForm->Taoscope->isChecked()) return i % 2 ? clr::Red : clr::Lime;
  int groupSize = MainForm->Ak->isChecked() ? 30 : MainForm->Bk->isChecked() ? 15 : 10;
  return i <= ParticleCount - groupSize ? clr::Lime : clr::Yellow;
}

// The spiral's 51 segments: 1-2, 2-3, 3-1, then for each point n from 4 on the three
// corners a, b, c of the triangle it stands on, as a→n, b→n, n→c.
struct TCorners {
  int A, B, C;
};
const TCorners SpiralCorners[20] = {
    {0, 0, 0},    {0, 0, 0},    {0, 0, 0},    {0, 0, 0},    {1, 2, 3},    {1, 2, 3},  {1, 2, 5},
    {1, 2, 6},    {2, 6, 7},    {2, 6, 8},    {2, 8, 9},    {2, 8, 10},   {2, 10, 11}, {2, 10, 12},
    {10, 12, 13}, {10, 12, 14}, {10, 14, 15}, {10, 14, 16}, {10, 16, 17}, {10, 16, 18}};

void Segment(int a, int b, QRgb colour) {
  MainForm->Canvas->Line(ScreenX[a], ScreenY[a], ScreenX[b], ScreenY[b], colour);
}

// Records in LastDrawingFailed whether the drawing in progress completes.
class TDrawingOutcome {
 public:
  ~TDrawingOutcome() { LastDrawingFailed = std::uncaught_exceptions() > exceptions_; }

 private:
  int exceptions_ = std::uncaught_exceptions();
};

void Redraw() {
  if (ImageMode)
    DrawImage();
  else
    DrawParticles();
}

}  // namespace

void ClearView() {
  MainForm->Canvas->FillRect(MainForm->Bevel->x(), MainForm->Bevel->y(), MainForm->OuterWidth(),
                             MainForm->Pan->y(), clr::Black);
}

void DrawParticles() {
  TDrawingOutcome outcome;
  BuildViewMatrix();
  for (int i = 1; i <= ParticleCount; ++i) {
    if (!Present[i]) continue;
    TProjection p = Project(ViewX[i], ViewY[i], ViewZ[i]);
    RotX[i] = p.RX;
    RotY[i] = p.RY;
    RotZ[i] = p.RZ;
    ScreenX[i] = p.SX;
    ScreenY[i] = p.SY;
  }
  ClearView();
  TCanvasArea* canvas = MainForm->Canvas;
  for (int i = 1; i <= ParticleCount; ++i) {
    if (!Present[i]) continue;
    QRgb colour = ParticleColour(i);
    const int32_t x = ScreenX[i], y = ScreenY[i];
    canvas->SetPixel(x, y, colour);
    canvas->SetPixel(Beside(x, 1), y, colour);
    canvas->SetPixel(x, Beside(y, 1), colour);
    canvas->SetPixel(Beside(x, 1), Beside(y, 1), colour);
  }
  if (!ShowNumbers) return;
  for (int i = 1; i <= ParticleCount; ++i)
    if (Present[i])
      canvas->TextOut(Beside(ScreenX[i], 2), Beside(ScreenY[i], 2), QString::number(i),
                      ParticleColour(i), clr::Black);
}

void RotateImage(int32_t Count) {
  for (int i = 1; i <= Count; ++i) {
    TProjection p = Project(ViewX[i], ViewY[i], ViewZ[i]);
    ViewX[i] = p.RX;
    ViewY[i] = p.RY;
    ViewZ[i] = p.RZ;
    ScreenX[i] = p.SX;
    ScreenY[i] = p.SY;
  }
}

void DrawImage() {
  TDrawingOutcome outcome;
  BuildIncrementMatrix();
  ClearView();
  if (ImageKind != 1) return;
  RotateImage(19);
  Segment(1, 2, clr::White);
  Segment(2, 3, clr::Red);
  Segment(3, 1, clr::Red);
  for (int n = 4; n <= 19; ++n) {
    const TCorners& t = SpiralCorners[n];
    Segment(t.A, n, n == 10 || n == 16 ? clr::White : clr::Red);
    Segment(t.B, n, clr::Red);
    Segment(n, t.C, clr::Red);
  }
  if (!ShowNumbers) return;
  for (int n = 1; n <= 19; ++n)
    MainForm->Canvas->TextOut(ScreenX[n], ScreenY[n], QString::number(n), clr::Lime, clr::Black);
}

void TMainForm::FormPaint() {
  SetViewCentre();
  if (ImageMode) {
    DrawImage();
  } else {
    CurrentFileName = LastFileName;
    DrawParticles();
    FillListing();
  }
}

void TMainForm::FormResize() {
  const int L = Panel1->x();
  SetViewCentre();
  FName->resize(L - 2, FName->height());
  Comment->resize(Comment->width(), PageControl->height() - 29);
  Comment->resize(L - 2, Comment->height());
  PageControl->resize(L - 5, PageControl->height());
  DaonsTable->resize(L - 7, DaonsTable->height());
  DaonsTable->SetDefaultColWidth((L - 35) / 6);
  Redraw();
}

// --- navigation ------------------------------------------------------------------------------

namespace {

// A rotation button: its increment changed by one step, applied (to the figure's points
// in image mode, to its own angle in particle mode), then cleared.
void Turn(Extended& increment, Extended& angle, bool add) {
  fpu::Clear();
  increment = add ? fpu::Add(increment, AngleStep) : fpu::Sub(increment, AngleStep);
  if (ImageMode) {
    DrawImage();
  } else {
    fpu::Clear();
    angle = fpu::Add(angle, increment);
    DrawParticles();
  }
  increment = 0;
}

// The track bar's positions 0 to 10.
const Extended TrackAngleSteps[11] = {0.0005L, 0.001L, 0.002L, 0.003L, 0.005L, 0.01L,
                                      0.05L,   0.1L,   0.5L,   1,      2};
const Extended TrackZoomSteps[11] = {0.5L, 1, 2, 3, 5, 7, 10, 15, 20, 30, 50};

// The x87 product of an exact integer difference and a step.
Extended Times(int32_t difference, Extended step) {
  return fpu::Mul(static_cast<Extended>(difference), step);
}

}  // namespace

void TMainForm::DaoTetaClick() { Turn(DTeta, Teta, false); }
void TMainForm::DaoTeta1Click() { Turn(DTeta, Teta, true); }
void TMainForm::DaoPsiClick() { Turn(DPsi, Psi, false); }
void TMainForm::DaoPsi1Click() { Turn(DPsi, Psi, true); }
void TMainForm::DaoPhiClick() { Turn(DPhi, Phi, true); }
void TMainForm::DaoPhi1Click() { Turn(DPhi, Phi, false); }

void TMainForm::DaoStopClick() {
  DPsi = 0;
  DTeta = 0;
  DPhi = 0;
  Redraw();
}

void TMainForm::DaoBackClick() {
  fpu::Clear();
  if (Zoom >= fpu::Mul(ZoomStep, 9))
    Zoom = fpu::Sub(Zoom, fpu::Mul(ZoomStep, 3));
  else
    Zoom = fpu::Div(Zoom, ZoomStep);
  Redraw();
}

void TMainForm::DaoForvardClick() {
  fpu::Clear();
  Zoom = fpu::Add(Zoom, fpu::Mul(ZoomStep, 3));
  Redraw();
}

void TMainForm::TrackBarChange() {
  int p = TrackBar->value();
  if (p < 0 || p > 10) return;
  AngleStep = TrackAngleSteps[p];
  ZoomStep = TrackZoomSteps[p];
}

void TMainForm::FormMouseDown(Qt::MouseButton Button, int X, int Y) {
  if (Button == Qt::RightButton) {
    RightDownX = X;
    RightDownY = Y;
  } else {
    LeftDownX = X;
    LeftDownY = Y;
  }
}

void TMainForm::FormMouseUp(Qt::MouseButton Button, int X, int Y) {
  fpu::Clear();
  const bool right = Button == Qt::RightButton;
  if (right) {
    if (X != RightDownX) DPsi = fpu::Sub(DPsi, Times(X - RightDownX, AngleStep));
    if (Y != RightDownY) Zoom = fpu::Sub(Zoom, Times(Y - RightDownY, ZoomStep));
  } else {
    if (X != LeftDownX) DPhi = fpu::Sub(DPhi, Times(X - LeftDownX, AngleStep));
    if (Y != LeftDownY) DTeta = fpu::Add(DTeta, Times(Y - LeftDownY, AngleStep));
  }
  if (ImageMode) {
    DrawImage();
  } else {
    if (right) {
      Psi = fpu::Add(Psi, DPsi);
    } else {
      Phi = fpu::Add(Phi, DPhi);
      Teta = fpu::Add(Teta, DTeta);
    }
    DrawParticles();
    DPsi = 0;
    DPhi = 0;
    DTeta = 0;
  }
  if (!ShowSpin->isChecked()) {
    DPsi = 0;
    DPhi = 0;
    DTeta = 0;
  }
}

void TMainForm::TimerTimer() {
  if (Spin) Redraw();
}

void TMainForm::ShowSpinClick() {
  Spin = !ShowSpin->isChecked();
  ShowSpin->setChecked(Spin);
}

void TMainForm::ShowNumbersOfPointsClick() {
  ShowNumbers = !ShowNumbersOfPoints->isChecked();
  ShowNumbersOfPoints->setChecked(ShowNumbers);
  Redraw();
}

void TMainForm::MoveToCenterClick() {
  Zoom = 120;
  PanX = 0;
  PanY = 0;
  Redraw();
}

namespace {

// One pan step, left and up subtracting.
void PanBy(Extended& offset, bool add) {
  fpu::Clear();
  offset = add ? fpu::Add(offset, PanStep) : fpu::Sub(offset, PanStep);
  Redraw();
}

}  // namespace

void TMainForm::Left1Click() { PanBy(PanX, false); }
void TMainForm::Right1Click() { PanBy(PanX, true); }
void TMainForm::Up1Click() { PanBy(PanY, false); }
void TMainForm::Down1Click() { PanBy(PanY, true); }

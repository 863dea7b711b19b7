// Run control, the listing grid and the parameter fields.
#include "engine/Settings.h"
#include "engine/Simulation.h"
#include "model/Global.h"
#include "platform/Conversions.h"
#include "ui/Main.h"

// Runs and stops the simulation, and shows the shared particle state in the listing grid and the
// parameter fields. GoClick toggles on Stopped: from the stopped state it shows the running look,
// locks Images and Null00, and runs RunSimulation while runDepth_ counts it. FillListing writes
// positions or velocities, chosen by ListVelocities, which a double-click on the grid flips.
// FillParameterFields copies dt and the ten coefficients into their fields. EditDTExit reads dt
// back.
uint8_t ListVelocities = 0;

void TMainForm::SetRunningLook(bool running) {
  Go->SetKind(running ? TBitBtnKind::Cancel : TBitBtnKind::OK);
  Go->setText(running ? "Stop" : "Go");
  ShapeRed->SetBrush(running ? clr::Red : clr::Maroon);
  ShapeLime->SetBrush(running ? clr::Green : clr::Lime);
}

// When Stopped is 0 (a run is going), a click only sets Stopped to 1 and restores the idle look;
// it calls nothing that ends the run itself.
void TMainForm::GoClick() {
  if (Stopped == 0) {
    SetRunningLook(false);
    Stopped = 1;
    Images->setEnabled(true);
    Null00->setEnabled(true);
    return;
  }
  SetRunningLook(true);
  Stopped = 0;
  Images->setEnabled(false);
  Null00->setEnabled(false);
  Null00->setText("0");
  SetTextColour(Null00, clr::Maroon);
  // The run's message rounds may start, stop or close anything; a close waits for
  // the outermost run to return.
  struct TRunDepth {
    int& Depth;
    explicit TRunDepth(int& d) : Depth(d) { ++Depth; }
    ~TRunDepth() { --Depth; }
  } depth(runDepth_);
  RunSimulation(StepCount);
}

void TMainForm::Null00Click() {
  // This works only in particle mode and only while stopped. It zeroes both the current and the
  // new velocities, then offers the save dialog with the start file's creation raising.
  if (ImageMode != 0 || Stopped == 0) return;
  for (int i = 1; i <= ParticleCount; ++i) {
    Ux[i] = 0;
    Uy[i] = 0;
    Uz[i] = 0;
    NewUx[i] = 0;
    NewUy[i] = 0;
    NewUz[i] = 0;
  }
  Null00->setText("Yes Null");
  SetTextColour(Null00, clr::Maroon);
  FillListing();
  SaveUnderChosenName();
}

void TMainForm::LTimeDblClick() { ShowTime = ShowTime == 0 ? 1 : 0; }

void FillListing() {
  TStringGrid* grid = MainForm->DaonsTable;
  // Refilled after every step of a run: the cells take each text at once, the screen
  // shows them at the display's pace.
  TScreenPace::Of(grid->viewport())->Hold();
  const bool velocities = ListVelocities != 0;
  grid->SetCell(1, 0, velocities ? "u(x)" : "X");
  grid->SetCell(2, 0, velocities ? "u(y)" : "Y");
  grid->SetCell(3, 0, velocities ? "u(z)" : "Z");
  for (int i = 1; i <= ParticleCount; ++i) grid->SetCell(0, i, std::to_string(i));
  for (int i = 1; i <= ParticleCount; ++i) {
    if (Present[i] != 0) {
      grid->SetCell(1, i, FloatToStr(velocities ? Ux[i] : X[i]));
      grid->SetCell(2, i, FloatToStr(velocities ? Uy[i] : Y[i]));
      grid->SetCell(3, i, FloatToStr(velocities ? Uz[i] : Z[i]));
    } else {
      for (int c = 1; c <= 3; ++c) grid->SetCell(c, i, std::string());
    }
  }
}

void TMainForm::DaonsTableDblClick() {
  ListVelocities = ListVelocities == 0 ? 1 : 0;
  FillListing();
}

void FillParameterFields() {
  TMainForm* f = MainForm;
  // Eleven pairs: dt first, then A1 to F1, then A2 to F2.
  const std::pair<TEdit*, const Extended*> fields[] = {
      {f->EditDT, &dt}, {f->EditA1, &A1}, {f->EditB1, &B1}, {f->EditC1, &C1},
      {f->EditD1, &D1}, {f->EditF1, &F1}, {f->EditA2, &A2}, {f->EditB2, &B2},
      {f->EditC2, &C2}, {f->EditD2, &D2}, {f->EditF2, &F2}};
  for (const auto& [field, value] : fields) field->SetText(FloatToStr(*value));
}

// dt changes only when the field is left, not on each key.
void TMainForm::EditDTExit() { dt = StrToFloat(EditDT->Text()); }

void TMainForm::EditDTKeyPress(char& Key) { NumericKeyFilter(Key); }
void TMainForm::EditA1KeyPress(char& Key) { NumericKeyFilter(Key); }
void TMainForm::EditB1KeyPress(char& Key) { NumericKeyFilter(Key); }
void TMainForm::EditC1KeyPress(char& Key) { NumericKeyFilter(Key); }
void TMainForm::EditD1KeyPress(char& Key) { NumericKeyFilter(Key); }

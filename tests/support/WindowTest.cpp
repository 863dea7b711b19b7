/*
 * Puts the process's shared state back to its start values and builds inputs for the window tests.
 * ResetSharedState deletes the windows, zeroes the global arrays and scalars, and replaces the
 * settings and host blocks with default-constructed ones; CreateMainWindow calls it before each
 * new main window. TRecordBytes writes particle-set records field by field at RecordLayout
 * offsets, ten bytes per extended value.
 */
#include "support/WindowTest.h"

#include "support/FileFixtures.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>

#include <QMessageBox>
#include <QTest>

#include "editor/Edit.h"
#include "engine/Settings.h"
#include "model/Global.h"
#include "platform/qt/Help.h"
#include "ui/About.h"
#include "ui/Main.h"

namespace {

template <class T, size_t N>
void Zero(T (&array)[N]) {
  for (T& v : array) v = 0;
}

}  // namespace

void ResetSharedState() {
  delete HelpMessageWindow();
  delete MainForm;
  // The window pointers are set back to null after deletion, so nothing later sees a window that
  // no longer exists.
  MainForm = nullptr;
  delete EditDlg;
  EditDlg = nullptr;
  delete AboutBox;
  AboutBox = nullptr;

  Stopped = 0;
  ImageMode = 0;
  StepCount = 0;
  LastFileName.clear();
  CurrentFileName.clear();
  for (TParticleArray* a : {&RotX, &RotY, &RotZ, &ViewX, &ViewY, &ViewZ, &X, &NewX, &Y, &NewY,
                            &Z, &NewZ, &Ux, &NewUx, &Uy, &NewUy, &Uz, &NewUz})
    Zero(*a);
  Zero(ScreenX);
  Zero(ScreenY);
  Zero(Present);
  for (Extended* v : {&PanX, &PanY, &DTeta, &DPsi, &DPhi, &Teta, &Psi, &Phi, &R11, &R12, &R13,
                      &R21, &R22, &R23, &R31, &R32, &R33, &Zoom, &dt, &A1, &B1, &C1, &D1, &F1,
                      &A2, &B2, &C2, &D2, &F2})
    *v = 0;
  ImageKind = 0;
  CenterX = 0;
  CenterY = 0;
  ParticleCount = 0;
  std::memset(FileBuffer.Bytes, 0, sizeof FileBuffer.Bytes);
  DataFile.Assign("");
  CommentFile.Assign("");
  StartFile.Assign("");

  // Fresh default blocks replace the settings and the engine and editor hooks, so hooks one test
  // installed do not reach the next.
  Settings = TSimulationSettings();
  EngineHost = TEngineHost();
  EditorHost = TEditorHost();
  ShowTime = 0;

  LastDrawingFailed = false;
  ShowNumbers = false;
  PanStep = 0;
  ZoomStep = 0;
  AngleStep = 0;
  Spin = false;
  LeftDownX = LeftDownY = RightDownX = RightDownY = 0;
  CommentChanged = false;
  ListVelocities = 0;
  ShowVelocities = 0;
}

TMainForm* CreateMainWindow() {
  ResetSharedState();
  return new TMainForm();
}

bool ShowActive() {
  MainForm->show();
  MainForm->activateWindow();
  // Waits with Qt's timeout and returns false if the window never becomes active.
  return QTest::qWaitForWindowActive(MainForm);
}

void WriteStartFileContent(const std::string& content) {
  std::filesystem::path path = StartFilePath();
  // The configuration folder does not exist yet in a fresh test folder.
  std::filesystem::create_directories(path.parent_path());
  WriteBytes(path.string(), content);
}

void RemoveStartFile() { std::remove(StartFilePath().c_str()); }

TRecordBytes::TRecordBytes() : Bytes(RecordSize, '\0') {}

namespace {

void PutExtended(std::string& bytes, int offset, long double value) {
  // The whole long double is copied, but only its first ten bytes, the x87 extended value, go into
  // the record.
  unsigned char raw[sizeof(long double)];
  std::memcpy(raw, &value, sizeof raw);
  for (int b = 0; b < 10; ++b) bytes[offset + b] = static_cast<char>(raw[b]);
}

}  // namespace

TRecordBytes& TRecordBytes::Parameter(int index, long double value) {
  PutExtended(Bytes, RecordLayout::Parameters + 10 * index, value);
  return *this;
}

TRecordBytes& TRecordBytes::Particle(int i, long double x, long double y, long double z,
                                     long double ux, long double uy, long double uz) {
  // Particles are numbered from 1: particle 3 lands at offset 20 in each coordinate array and sets
  // Present + 2.
  const int slot = 10 * (i - 1);
  PutExtended(Bytes, RecordLayout::X + slot, x);
  PutExtended(Bytes, RecordLayout::Y + slot, y);
  PutExtended(Bytes, RecordLayout::Z + slot, z);
  PutExtended(Bytes, RecordLayout::Ux + slot, ux);
  PutExtended(Bytes, RecordLayout::Uy + slot, uy);
  PutExtended(Bytes, RecordLayout::Uz + slot, uz);
  Bytes[RecordLayout::Present + i - 1] = 1;
  return *this;
}

std::string UndrawableSetBytes() {
  // Particle 1's x coordinate is a quiet NaN and particle 2 sits at (0.5, 0, 0.5); both get their
  // Present flag set.
  return TRecordBytes()
      .Particle(1, std::numeric_limits<long double>::quiet_NaN(), 0, 0)
      .Particle(2, 0.5L, 0, 0.5L)
      .Bytes;
}

// View navigation: drags acting on release, the zoom rules, the pan shortcuts, the track
// bar's steps, the rotation buttons and the spin of the figure.
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QTest>
#include <vector>

#include "model/Figures.h"
#include "model/Global.h"
#include "support/FakeDialogs.h"
#include "support/FileFixtures.h"
#include "support/WindowTest.h"
#include "ui/Main.h"

namespace {

// Each test builds a new main window and reads and writes the program's global view state (Phi,
// Teta, Psi, Zoom, PanX, PanY, the D-increments, Spin) directly, so TearDown calls
// ResetSharedState to keep one test's values out of the next.
class Navigation : public ::testing::Test {
 protected:
  // Particle mode (the easy square), shown and active so that shortcuts reach it.
  void SetUp() override {
    WriteStartFileContent(FreshFolder() + "/missing.tvx");
    CreateMainWindow();
    ASSERT_TRUE(ShowActive());
  }
  void TearDown() override { ResetSharedState(); }

  // Press and release are sent with no move between them, so whatever turning or zooming the tests
  // see comes from the press-to-release offset handled at release.
  static void Drag(Qt::MouseButton button, QPoint from, QPoint to) {
    QTest::mousePress(MainForm->Canvas, button, {}, from);
    QTest::mouseRelease(MainForm->Canvas, button, {}, to);
  }
  // The figure is rebuilt after the mode changes, so ViewX holds points whose change shows that a
  // turn was drawn.
  static void ToImageMode() {
    ImageMode = 1;
    BuildFigure();
  }
  TFakeDialogs dialogs;
};

TEST_F(Navigation, LeftDragTurnsAboutZAndXOnReleaseAndLeavesNoIncrement) {
  for (bool spinChecked : {false, true}) {
    SCOPED_TRACE(spinChecked ? "ShowSpin checked" : "ShowSpin unchecked");
    Phi = Teta = Psi = 0;
    MainForm->ShowSpin->setChecked(spinChecked);
    const Extended zoom = Zoom;
    Drag(Qt::LeftButton, {100, 50}, {130, 40});
    // At track bar position 5 the angle step is 0.01: dx = 130 - 100 = 30 gives Phi = -0.30, and
    // dy = 40 - 50 = -10 gives Teta = -0.10, whether ShowSpin is checked or not.
    EXPECT_EQ(Phi, -(30 * 0.01L));
    EXPECT_EQ(Teta, -10 * 0.01L);
    EXPECT_EQ(Psi, 0);
    EXPECT_EQ(Zoom, zoom);
    EXPECT_EQ(DPhi, 0);
    EXPECT_EQ(DTeta, 0);
    EXPECT_EQ(DPsi, 0);
  }
}

TEST_F(Navigation, MiddleDragActsAsALeftDragFromTheLastLeftOrMiddlePress) {
  QTest::mousePress(MainForm->Canvas, Qt::LeftButton, {}, {10, 10});
  QTest::mousePress(MainForm->Canvas, Qt::RightButton, {}, {90, 90});
  // The release takes its start from the left press at x 10, not the right press at 90: dx = 2
  // gives Phi = -0.02, and each press only records its own point.
  QTest::mouseRelease(MainForm->Canvas, Qt::MiddleButton, {}, {12, 10});
  EXPECT_EQ(Phi, -(2 * 0.01L));
  EXPECT_EQ(Teta, 0);
  EXPECT_EQ(LeftDownX, 10);
  EXPECT_EQ(RightDownX, 90);
}

TEST_F(Navigation, RightDragTurnsAboutTheDepthAxisAndZooms) {
  Drag(Qt::RightButton, {50, 50}, {55, 60});
  EXPECT_EQ(Psi, -(5 * 0.01L));
  EXPECT_EQ(Zoom, 90);  // 10 pixels down with zoom step 3
  EXPECT_EQ(Phi, 0);
  // Up 10 pixels adds 10 × 3 = 30, bringing the zoom back from 90 to 120.
  Drag(Qt::RightButton, {50, 60}, {50, 50});
  EXPECT_EQ(Zoom, 120);
  EXPECT_EQ(DPsi, 0);
}

TEST_F(Navigation, ZoomOutSubtractsThreeStepsDownToNineStepsThenDivides) {
  ASSERT_EQ(ZoomStep, 3);
  std::vector<Extended> seen;
  for (int k = 0; k < 14; ++k) {
    MainForm->DaoBack->click();
    seen.push_back(Zoom);
  }
  // Starting at 120, each zoom-out takes 3 steps (9) while the zoom is at least nine steps (27);
  // from 21 on it divides by the step instead: 21 / 3 = 7, then 7/3 and 7/9.
  const std::vector<Extended> expected = {111, 102, 93, 84, 75, 66, 57, 48, 39, 30, 21, 7,
                                          7.0L / 3, (7.0L / 3) / 3};
  EXPECT_EQ(seen, expected);
}

TEST_F(Navigation, ZoomRulesAtOtherSteps) {
  struct {
    int Position;
    Extended From;
    bool In;
    Extended To;
  } cases[] = {{0, 4, false, 8},       // step 0.5: the division enlarges
               {1, 5, false, 5},       // step 1 leaves it
               {5, 120, true, 141},    // step 7: 120 + 21
               {5, -30, true, -9},     // zoom-in may bring a negative zoom up
               {3, -30, false, -10},   // zoom-out never changes the sign
               {3, 27, false, 18}};    // exactly nine steps still subtracts
  for (const auto& c : cases) {
    MainForm->TrackBar->setValue(c.Position);
    Zoom = c.From;
    (c.In ? MainForm->DaoForvard : MainForm->DaoBack)->click();
    EXPECT_EQ(Zoom, c.To) << "position " << c.Position << " from " << static_cast<double>(c.From);
  }
}

TEST_F(Navigation, TrackBarStartsAtFiveWithZoomStepThreeAndFollowsItsTable) {
  EXPECT_EQ(MainForm->TrackBar->value(), 5);
  EXPECT_EQ(AngleStep, 0.01L);
  EXPECT_EQ(ZoomStep, 3);
  const Extended angles[11] = {0.0005L, 0.001L, 0.002L, 0.003L, 0.005L, 0.01L,
                               0.05L,   0.1L,   0.5L,   1,      2};
  const Extended zooms[11] = {0.5L, 1, 2, 3, 5, 7, 10, 15, 20, 30, 50};
  for (int p = 0; p <= 10; ++p) {
    MainForm->TrackBar->setValue(p);
    EXPECT_EQ(AngleStep, angles[p]) << p;
    EXPECT_EQ(ZoomStep, zooms[p]) << p;
  }
  // The start-up zoom step 3 is not the table's entry for position 5, which is 7; moving away and
  // back replaces it with the table value.
  MainForm->TrackBar->setValue(0);
  MainForm->TrackBar->setValue(5);
  EXPECT_EQ(AngleStep, 0.01L);
  EXPECT_EQ(ZoomStep, 7);
}

TEST_F(Navigation, CtrlArrowsPanByFivePixelsAlsoFromAnEditFieldAndMoveToCenterResets) {
  MainForm->EditDT->setFocus();
  const int x1 = ScreenX[1];
  // Keys go to the edit field, yet each Ctrl+Right adds 5 to PanX, and the projected point
  // ScreenX[1] moves by the same 20 pixels.
  for (int k = 0; k < 4; ++k) QTest::keyClick(MainForm->EditDT, Qt::Key_Right, Qt::ControlModifier);
  EXPECT_EQ(PanX, 20);
  EXPECT_EQ(ScreenX[1], x1 + 20);
  QTest::keyClick(MainForm->EditDT, Qt::Key_Up, Qt::ControlModifier);
  QTest::keyClick(MainForm->EditDT, Qt::Key_Left, Qt::ControlModifier);
  EXPECT_EQ(PanY, -5);
  EXPECT_EQ(PanX, 15);
  QTest::keyClick(MainForm->Comment, Qt::Key_Down, Qt::ControlModifier);
  EXPECT_EQ(PanY, 0);
  // The keypad's arrows are the same keys, also for the edit controls.
  QTest::keyClick(MainForm->EditDT, Qt::Key_Right, Qt::ControlModifier | Qt::KeypadModifier);
  EXPECT_EQ(PanX, 20);
  QTest::keyClick(MainForm->Comment, Qt::Key_Left, Qt::ControlModifier | Qt::KeypadModifier);
  EXPECT_EQ(PanX, 15);
  // The field kept its caret movement to itself: the text is unchanged.
  EXPECT_EQ(MainForm->EditDT->Text(), "0");

  Teta = 0.5L;
  Zoom = 33;
  // F8 puts the zoom back to 120 and the pan to zero but leaves the angles, as Teta's 0.5 shows.
  QTest::keyClick(MainForm->EditDT, Qt::Key_F8);
  EXPECT_EQ(Zoom, 120);
  EXPECT_EQ(PanX, 0);
  EXPECT_EQ(PanY, 0);
  EXPECT_EQ(Teta, 0.5L);
  EXPECT_FALSE(MainForm->Manager1->menuAction()->isVisible());
}

TEST_F(Navigation, RotationButtonsTurnTheirAngleByOneStep) {
  struct {
    TSpeedButton* Button;
    Extended* Angle;
    Extended Change;
  } cases[] = {{MainForm->DaoTeta, &Teta, -0.01L}, {MainForm->DaoTeta1, &Teta, 0.01L},
               {MainForm->DaoPsi, &Psi, -0.01L},   {MainForm->DaoPsi1, &Psi, 0.01L},
               {MainForm->DaoPhi, &Phi, 0.01L},    {MainForm->DaoPhi1, &Phi, -0.01L}};
  for (const auto& c : cases) {
    Teta = Psi = Phi = 0;
    c.Button->click();
    EXPECT_EQ(*c.Angle, c.Change);
    // The sum equals the change only if the other two angles stayed at zero.
    EXPECT_EQ(Teta + Psi + Phi, c.Change);
    EXPECT_EQ(DTeta, 0);
    EXPECT_EQ(DPsi, 0);
    EXPECT_EQ(DPhi, 0);
  }
}

TEST_F(Navigation, SpinOfTheFigureFromADragUntilDaoStop) {
  ToImageMode();
  // F6 checks ShowSpin and sets Spin; with both set, the drag leaves DPhi = -0.30, which each
  // timer tick applies again, changing ViewX[1..19].
  QTest::keyClick(MainForm->EditDT, Qt::Key_F6);
  ASSERT_TRUE(MainForm->ShowSpin->isChecked());
  ASSERT_TRUE(Spin);
  Drag(Qt::LeftButton, {100, 50}, {130, 50});
  EXPECT_EQ(DPhi, -(30 * 0.01L));
  std::vector<Extended> afterDrag(ViewX + 1, ViewX + 20);
  MainForm->TimerTimer();
  EXPECT_NE(std::vector<Extended>(ViewX + 1, ViewX + 20), afterDrag);

  // A rotation button clears only its own axis.
  DTeta = 0.02L;
  MainForm->DaoTeta1->click();
  EXPECT_EQ(DTeta, 0);
  EXPECT_EQ(DPhi, -(30 * 0.01L));

  // Unchecking ShowSpin draws nothing and stops the ticks, but not the turning at
  // other redraws.
  std::vector<Extended> held(ViewX + 1, ViewX + 20);
  QTest::keyClick(MainForm->EditDT, Qt::Key_F6);
  EXPECT_FALSE(MainForm->ShowSpin->isChecked());
  EXPECT_FALSE(Spin);
  EXPECT_EQ(std::vector<Extended>(ViewX + 1, ViewX + 20), held);
  MainForm->TimerTimer();
  EXPECT_EQ(std::vector<Extended>(ViewX + 1, ViewX + 20), held);
  // The zoom-in redraw still applies DPhi, so the points move even with ShowSpin off.
  MainForm->DaoForvard->click();
  EXPECT_NE(std::vector<Extended>(ViewX + 1, ViewX + 20), held);

  // Once DaoStop has cleared DPhi, a redraw leaves the points where they are.
  MainForm->DaoStop->click();
  EXPECT_EQ(DPhi, 0);
  std::vector<Extended> stopped(ViewX + 1, ViewX + 20);
  MainForm->DaoForvard->click();
  EXPECT_EQ(std::vector<Extended>(ViewX + 1, ViewX + 20), stopped);
}

TEST_F(Navigation, DragWithoutShowSpinDoesNotLeaveTheFigureSpinning) {
  ToImageMode();
  Drag(Qt::LeftButton, {100, 50}, {130, 50});
  EXPECT_EQ(DPhi, 0);
  std::vector<Extended> after(ViewX + 1, ViewX + 20);
  MainForm->DaoForvard->click();
  EXPECT_EQ(std::vector<Extended>(ViewX + 1, ViewX + 20), after);
}

TEST_F(Navigation, TimerTickDrawsOnlyWhileSpinning) {
  MainForm->Canvas->Picture.setPixel(5, 40, clr::Blue);
  MainForm->TimerTimer();
  // The OR sets the alpha byte, so only the colour is compared; the tick without Spin leaves the
  // blue pixel, and the tick with Spin repaints it black.
  EXPECT_EQ(MainForm->Canvas->Picture.pixel(5, 40) | 0xFF000000, clr::Blue);
  Spin = true;
  MainForm->TimerTimer();
  EXPECT_EQ(MainForm->Canvas->Picture.pixel(5, 40) | 0xFF000000, clr::Black);
}

TEST_F(Navigation, ShowNumbersOfPointsTogglesWithF7AndRedraws) {
  // Each F7 flips ShowNumbers and the menu item's check together.
  QTest::keyClick(MainForm->EditDT, Qt::Key_F7);
  EXPECT_TRUE(ShowNumbers);
  EXPECT_TRUE(MainForm->ShowNumbersOfPoints->isChecked());
  QTest::keyClick(MainForm->EditDT, Qt::Key_F7);
  EXPECT_FALSE(ShowNumbers);
  EXPECT_FALSE(MainForm->ShowNumbersOfPoints->isChecked());
}

}  // namespace

// Message boxes centred by their frame whatever the window manager's timing: the frame
// it gives a box may be told before the box's first exposure, after it, or garbled while
// the manager reparents the box.
#include <gtest/gtest.h>

#include <QDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include "platform/qt/Dialogs.h"
#include "platform/qt/Placement.h"
#include "support/WhenShown.h"

namespace {

// Long enough for the box's watch to look at its frame several times.
constexpr int AWhile = 300;  // ms

TEST(Placement, AMessageBoxEndsCentredByItsFrameWhenEverTheWindowManagerTellsIt) {
  const QMargins boxFrame(1, 20, 1, 1);  // openbox: a title bar above a fixed-size box
  QMargins told;                          // what the window manager has told so far
  SetFrameReport([&](const QWidget*) { return told; });
  // A box framed before, as the start-up box or an earlier error: the frame of its kind
  // is known and the next box is placed by it.
  {
    told = boxFrame;
    QDialog earlier;
    earlier.setFixedSize(200, 100);
    CentreOnScreen(&earlier);
    earlier.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&earlier));
    QTest::qWait(AWhile);
  }
  const struct {
    const char* label;
    QMargins atExposure, later;
    int moves;  // placements after the first
  } cases[] = {
      {"told before the exposure", boxFrame, boxFrame, 0},
      {"told after the exposure", {}, boxFrame, 0},
      {"garbled at the exposure", {1, 20, -377, -395}, boxFrame, 0},
      {"told after the exposure, another than the last box's", {}, {2, 24, 2, 2}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    told = c.atExposure;
    QPoint placed, centred;
    int moves = -1;
    WhenShown<QMessageBox>([&](QMessageBox* box) {
      ASSERT_TRUE(QTest::qWaitForWindowExposed(box));
      const QPoint first = box->geometry().topLeft();
      QTest::qWait(AWhile);
      told = c.later;
      QTest::qWait(AWhile);
      placed = box->geometry().topLeft();
      centred = CentredClientPos(box->screen()->availableGeometry(), box->size(), c.later);
      moves = placed == first ? 0 : 1;
      box->buttons().first()->click();
    });
    Dialogs().Error("File access denied.");
    EXPECT_EQ(placed, centred) << placed.x() << "," << placed.y() << " for " << centred.x() << "," << centred.y();
    EXPECT_EQ(moves, c.moves) << "placed again only for another frame";
  }
  SetFrameReport(nullptr);
}

}  // namespace

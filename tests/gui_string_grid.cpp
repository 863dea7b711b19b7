// The string grid: the order of its select-cell, click and double-click notifications
// for every way of moving in it, presses on its fixed cells, and texts too wide for
// their cells; the last two also on the two windows' own grids.
#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>
#include <QWindow>
#include <memory>
#include <string>
#include <vector>

#include "editor/Edit.h"
#include "model/Global.h"
#include "platform/Conversions.h"
#include "platform/qt/StringGrid.h"
#include "support/FakeDialogs.h"
#include "support/FileFixtures.h"
#include "support/WindowTest.h"
#include "ui/Main.h"

namespace {

// Joins a column and a row as "col,row", so CellName(2, 5) gives "2,5"; the log lines, Range and
// ExpectCurrent all use it, so a failure prints both positions.
std::string CellName(int col, int row) { return std::to_string(col) + "," + std::to_string(row); }

// Presses, moves and releases go through the window, as the window system's do: the
// second press of a double click then arrives the way Qt delivers it.
QPoint InWindow(QWidget* w, QPoint at) { return w->mapTo(w->window(), at); }

// A bare grid in its own window, outside the main window; each notification adds one line to Log,
// so a test checks the order of select, click and double click, not just whether they came.
class GridNotifications : public ::testing::Test {
 protected:
  void SetUp() override {
    window = std::make_unique<QWidget>();
    window->resize(420, 420);
    // Four columns and 61 rows, the last cell being 3,60 as Ctrl+End shows; the window is the Qt
    // parent, so deleting the window through the unique_ptr deletes the grid too.
    grid = new TStringGrid(4, 61, window.get());
    grid->setGeometry(2, 2, 399, 399);
    grid->SetDefaultColWidth(92);
    // "from" is the current cell while the notification runs, so "select 2,5 from 1,1" proves the
    // notification comes before the move; canSelect takes Allow, which lets a test forbid the
    // move.
    grid->OnSelectCell = [this](int col, int row, bool& canSelect) {
      Log.push_back("select " + CellName(col, row) + " from " + CellName(grid->Col(), grid->Row()));
      canSelect = Allow;
    };
    // Logs the current cell when the click comes, so after a forbidden selection it still names
    // the old cell.
    grid->OnClick = [this] { Log.push_back("click at " + CellName(grid->Col(), grid->Row())); };
    grid->OnDblClick = [this] { Log.push_back("double click"); };
    window->show();
    // Mouse events go through the window handle, so the window has to be exposed before any test
    // presses.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  }

  QWindow* Handle() const { return window->windowHandle(); }
  // The cell's centre in viewport coordinates, mapped to window coordinates as Press and Release
  // need.
  QPoint Cell(int col, int row) const { return InWindow(grid->viewport(), grid->CellRect(col, row).center()); }

  void Press(int col, int row, Qt::KeyboardModifiers mods = {}) {
    QTest::mousePress(Handle(), Qt::LeftButton, mods, Cell(col, row));
  }
  void Release(int col, int row, Qt::KeyboardModifiers mods = {}) {
    QTest::mouseRelease(Handle(), Qt::LeftButton, mods, Cell(col, row));
  }
  // Sends only a vertical angle delta, straight to the widget (the viewport unless one is given);
  // 120 is one notch, and a negative delta turns towards the user.
  void Wheel(int delta, QWidget* over = nullptr) {
    if (!over) over = grid->viewport();
    const QPoint at = over->rect().center();
    QWheelEvent e(at, over->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(over, &e);
  }

  // The selected range as "left,top-right,bottom".
  std::string Range() const {
    // Selection ranges count from 0 at the first non-fixed cell, hence the +1 to match Col and
    // Row; no range or several come back as a count so the comparison fails readably.
    const QList<QTableWidgetSelectionRange> ranges = grid->selectedRanges();
    if (ranges.size() != 1) return std::to_string(ranges.size()) + " ranges";
    const QTableWidgetSelectionRange& r = ranges.first();
    return CellName(r.leftColumn() + 1, r.topRow() + 1) + "-" + CellName(r.rightColumn() + 1, r.bottomRow() + 1);
  }

  void ExpectCurrent(int col, int row) const {
    EXPECT_EQ(CellName(grid->Col(), grid->Row()), CellName(col, row));
  }

  std::unique_ptr<QWidget> window;
  TStringGrid* grid = nullptr;
  std::vector<std::string> Log;
  bool Allow = true;
  using Steps = std::vector<std::string>;
};

TEST_F(GridNotifications, StartsAtTheFirstNonFixedCell) {
  ExpectCurrent(1, 1);
  EXPECT_EQ(Range(), "1,1-1,1");
}

// Select comes at the press and names the old cell; the click waits for the release.
TEST_F(GridNotifications, PressSelectsBeforeTheMoveAndTheReleaseClicks) {
  Press(2, 5);
  EXPECT_EQ(Log, Steps({"select 2,5 from 1,1"}));
  ExpectCurrent(2, 5);  // moved at the press
  Release(2, 5);
  EXPECT_EQ(Log, Steps({"select 2,5 from 1,1", "click at 2,5"}));
  EXPECT_EQ(Range(), "2,5-2,5");
}

// A second press on the current cell is still notified, with the same cell as "from".
TEST_F(GridNotifications, PressInTheCurrentRowSelectsItAgain) {
  Press(3, 1);
  Release(3, 1);
  EXPECT_EQ(Log, Steps({"select 3,1 from 1,1", "click at 3,1"}));
  Log.clear();
  Press(3, 1);
  Release(3, 1);
  EXPECT_EQ(Log, Steps({"select 3,1 from 3,1", "click at 3,1"}));
}

// Shift+press sends no select and keeps the current cell, anchoring the range there; the release
// still clicks, at the old cell 1,1.
TEST_F(GridNotifications, ShiftPressOnlyExtendsTheRange) {
  Press(2, 5, Qt::ShiftModifier);
  EXPECT_TRUE(Log.empty());
  ExpectCurrent(1, 1);
  EXPECT_EQ(Range(), "1,1-2,5");
  Release(2, 5, Qt::ShiftModifier);
  EXPECT_EQ(Log, Steps({"click at 1,1"}));
}

// Moves during the drag add no notifications; only the press and the release are logged.
TEST_F(GridNotifications, DragExtendsTheRangeAndLeavesTheCurrentCell) {
  Press(1, 2);
  QTest::mouseMove(Handle(), Cell(2, 4));
  QTest::mouseMove(Handle(), Cell(3, 6));
  EXPECT_EQ(Log, Steps({"select 1,2 from 1,1"}));
  ExpectCurrent(1, 2);
  EXPECT_EQ(Range(), "1,2-3,6");
  Release(3, 6);
  EXPECT_EQ(Log, Steps({"select 1,2 from 1,1", "click at 1,2"}));
  ExpectCurrent(1, 2);
}

// With the selection refused the select is still logged, and the click follows at the cell that
// stayed current.
TEST_F(GridNotifications, ForbiddenSelectionMovesNothing) {
  Allow = false;
  Press(2, 5);
  Release(2, 5);
  EXPECT_EQ(Log, Steps({"select 2,5 from 1,1", "click at 1,1"}));
  ExpectCurrent(1, 1);
}

// The cases run in order, each starting where the one before ended: Down takes 1,1 to 1,2, Right
// to 2,2, End to the last column 3,2, Ctrl+End to 3,60.
TEST_F(GridNotifications, KeyboardMovesSelectMoveAndClick) {
  grid->setFocus();
  const struct {
    const char* Name;
    Qt::Key Key;
    Qt::KeyboardModifiers Mods;
    const char* To;  // nullptr: no move, no notification
  } cases[] = {
      {"Up in the first row", Qt::Key_Up, {}, nullptr},
      {"Left in the first column", Qt::Key_Left, {}, nullptr},
      {"Down", Qt::Key_Down, {}, "1,2"},
      {"Right", Qt::Key_Right, {}, "2,2"},
      {"End", Qt::Key_End, {}, "3,2"},
      {"Home", Qt::Key_Home, {}, "1,2"},
      {"Ctrl+End", Qt::Key_End, Qt::ControlModifier, "3,60"},
      {"Down in the last row", Qt::Key_Down, {}, nullptr},
      {"Ctrl+Home", Qt::Key_Home, Qt::ControlModifier, "1,1"},
      {"Ctrl+Down, a window's shortcut", Qt::Key_Down, Qt::ControlModifier, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // Taken before the key, so the expected "from" is the cell the move leaves.
    const std::string from = CellName(grid->Col(), grid->Row());
    Log.clear();
    QTest::keyClick(grid, c.Key, c.Mods);
    if (!c.To) {
      EXPECT_TRUE(Log.empty());
      EXPECT_EQ(CellName(grid->Col(), grid->Row()), from);
      continue;
    }
    EXPECT_EQ(Log, Steps({std::string("select ") + c.To + " from " + from, std::string("click at ") + c.To}));
    EXPECT_EQ(CellName(grid->Col(), grid->Row()), c.To);
    EXPECT_EQ(Range(), std::string(c.To) + "-" + c.To);
  }
}

TEST_F(GridNotifications, PageDownMovesByTheVisibleRowsAndScrollsToThem) {
  grid->setFocus();
  QTest::keyClick(grid, Qt::Key_PageDown);
  EXPECT_GT(grid->Row(), 10);
  EXPECT_TRUE(grid->viewport()->rect().contains(grid->CellRect(1, grid->Row())));
  QTest::keyClick(grid, Qt::Key_PageUp);
  EXPECT_EQ(grid->Row(), 1);
}

TEST_F(GridNotifications, PressOnARowCutByTheEdgeBringsItIntoView) {
  // 18 pixels of header, ten rows of 18 and 9 more, plus the frame above and below: the viewport
  // is 189 high, so row 11 starts at 180 and is cut at 189.
  grid->resize(grid->width(), 18 + 18 * 10 + 9 + 2 * grid->frameWidth());  // row 11 cut in half
  const QRect view = grid->viewport()->rect();
  // rowAt gives the 0-based model row under y = 187, model row 10, which is grid row 11.
  const int cut = grid->rowAt(view.bottom() - 2) + 1;
  ASSERT_EQ(cut, 11);
  ASSERT_FALSE(view.contains(grid->CellRect(1, cut)));
  // 2 pixels above the viewport's bottom, inside the cut half of row 11.
  const QPoint at = InWindow(grid->viewport(), {20, view.bottom() - 2});
  QTest::mouseClick(Handle(), Qt::LeftButton, {}, at);
  ExpectCurrent(1, cut);
  EXPECT_TRUE(view.contains(grid->CellRect(1, cut)));
}

// Unlike a Shift press, Shift+arrow moves and notifies, and the range stays anchored at 1,1.
TEST_F(GridNotifications, ShiftArrowMovesAndExtendsTheRange) {
  grid->setFocus();
  QTest::keyClick(grid, Qt::Key_Down, Qt::ShiftModifier);
  QTest::keyClick(grid, Qt::Key_Right, Qt::ShiftModifier);
  EXPECT_EQ(Log, Steps({"select 1,2 from 1,1", "click at 1,2", "select 2,2 from 1,2", "click at 2,2"}));
  EXPECT_EQ(Range(), "1,1-2,2");
}

TEST_F(GridNotifications, WheelMovesOneRowPerNotch) {
  Wheel(-120);  // towards the user: down
  EXPECT_EQ(Log, Steps({"select 1,2 from 1,1", "click at 1,2"}));
  Log.clear();
  // Two half notches of 60 add up: the first moves nothing, the second moves one row up.
  Wheel(60);
  EXPECT_TRUE(Log.empty());
  Wheel(60);
  EXPECT_EQ(Log, Steps({"select 1,1 from 1,2", "click at 1,1"}));
  Log.clear();
  Wheel(120);  // already in the first row
  EXPECT_TRUE(Log.empty());
  ExpectCurrent(1, 1);
  // Over the scroll bar, part of the grid, the wheel moves the current cell as well.
  Wheel(-240, grid->verticalScrollBar());
  EXPECT_EQ(Log, Steps({"select 1,3 from 1,1", "click at 1,3"}));
  ExpectCurrent(1, 3);
}

TEST_F(GridNotifications, FixedCellsTakeNoPressButTheDoubleClick) {
  // Moves first to 2,3, so a press on a fixed cell that moved or selected would show.
  Press(2, 3);
  Release(2, 3);
  Log.clear();
  QWidget* corner = grid->findChild<QAbstractButton*>();
  ASSERT_NE(corner, nullptr);
  QHeaderView* top = grid->horizontalHeader();
  QHeaderView* left = grid->verticalHeader();
  const struct {
    const char* Name;
    QWidget* Widget;
    QPoint At;
  } fixed[] = {{"row 0", top->viewport(), {top->sectionPosition(1) + 10, 8}},
               {"column 0", left->viewport(), {20, left->sectionPosition(4) + 8}},
               {"corner", corner, {5, 5}}};
  for (const auto& f : fixed) {
    SCOPED_TRACE(f.Name);
    const QPoint at = InWindow(f.Widget, f.At);
    QTest::mouseClick(Handle(), Qt::LeftButton, {}, at);
    QTest::mouseClick(Handle(), Qt::LeftButton, Qt::ShiftModifier, at);
    EXPECT_TRUE(Log.empty());
    ExpectCurrent(2, 3);
    EXPECT_EQ(Range(), "2,3-2,3");
    // On a fixed cell a double click gives the double click alone, without select or click.
    QTest::mouseDClick(Handle(), Qt::LeftButton, {}, at);
    EXPECT_EQ(Log, Steps({"double click"}));
    Log.clear();
  }
}

TEST_F(GridNotifications, SecondPressOfADoubleClickGivesTheDoubleClickAlone) {
  QTest::mouseDClick(Handle(), Qt::LeftButton, {}, Cell(2, 4));
  // The first press and release select and click; the second press adds nothing but the double
  // click.
  EXPECT_EQ(Log, Steps({"select 2,4 from 1,1", "click at 2,4", "double click"}));
  ExpectCurrent(2, 4);
}

// A double click is the left button's: the other buttons' switch no listing, on the
// cells or on the fixed ones.
TEST_F(GridNotifications, OnlyTheLeftButtonDoubleClicks) {
  QHeaderView* top = grid->horizontalHeader();
  QWidget* corner = grid->findChild<QAbstractButton*>();
  ASSERT_NE(corner, nullptr);
  const struct {
    const char* Name;
    QPoint At;
  } places[] = {{"a cell", Cell(2, 4)},
                {"row 0", InWindow(top->viewport(), {top->sectionPosition(1) + 10, 8})},
                {"corner", InWindow(corner, {5, 5})}};
  for (const auto& p : places) {
    for (Qt::MouseButton button : {Qt::RightButton, Qt::MiddleButton}) {
      SCOPED_TRACE(std::string(p.Name) + (button == Qt::RightButton ? ", right" : ", middle"));
      QTest::mouseDClick(Handle(), button, {}, p.At);
      EXPECT_TRUE(Log.empty());
      ExpectCurrent(1, 1);
    }
  }
}

TEST_F(GridNotifications, PressBesideTheCellsDoesNothing) {
  grid->setRowCount(3);  // room below the last row
  // 20 pixels below the last row's cell, in empty viewport left by cutting the rows to three.
  const QPoint below = InWindow(grid->viewport(), {20, grid->CellRect(1, 3).bottom() + 20});
  QTest::mouseClick(Handle(), Qt::LeftButton, {}, below);
  EXPECT_TRUE(Log.empty());
  ExpectCurrent(1, 1);
}

// The two windows' grids, each shown in its window.
struct TShownGrid {
  const char* Name;
  // Creates the main window and returns the grid it shows, so the same test runs on each window.
  TStringGrid* (*Show)();
};

TStringGrid* ShowListing() {
  CreateMainWindow();
  EXPECT_TRUE(ShowActive());
  return MainForm->DaonsTable;
}

TStringGrid* ShowEditorTable() {
  CreateMainWindow();
  EditDlg = new TEditDlg();
  EditDlg->show();
  EXPECT_TRUE(QTest::qWaitForWindowExposed(EditDlg));
  return EditDlg->DaonsTable;
}

const TShownGrid ShownGrids[] = {{"listing", ShowListing}, {"editor's table", ShowEditorTable}};

class WindowGrids : public ::testing::Test {
 protected:
  // A start file naming a missing file, so the main window comes up with the easy square in
  // particle mode.
  void SetUp() override { WriteStartFileContent(FreshFolder() + "/missing.tvx"); }
  void TearDown() override { ResetSharedState(); }
  TFakeDialogs dialogs;
};

TEST_F(WindowGrids, PressOnAFixedCellSelectsAndMovesNothing) {
  for (const TShownGrid& shown : ShownGrids) {
    SCOPED_TRACE(shown.Name);
    TStringGrid* grid = shown.Show();
    // Clicks here go straight to the viewport and headers rather than through the window handle.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->CellRect(2, 3).center());
    ASSERT_EQ(grid->Row(), 3);
    const QList<QTableWidgetItem*> before = grid->selectedItems();
    QHeaderView* top = grid->horizontalHeader();
    QHeaderView* left = grid->verticalHeader();
    QTest::mouseClick(top->viewport(), Qt::LeftButton, {}, {top->sectionPosition(0) + 10, 8});
    QTest::mouseClick(left->viewport(), Qt::LeftButton, {}, {10, left->sectionPosition(5) + 5});
    EXPECT_EQ(grid->selectedItems(), before);
    EXPECT_EQ(grid->Row(), 3);
    EXPECT_EQ(grid->Col(), 2);
  }
}

// A cell's pixels, its right-hand edge and grid line left out.
QImage CellPixels(TStringGrid* grid, int col, int row) {
  // Drops 4 pixels on the right and 1 at the bottom, then takes at most 48: a 54-wide cell gives
  // 50, cut to 48; a 400-wide cell gives 396, also cut to 48, so both images cover the same
  // pixels.
  QRect r = grid->CellRect(col, row).adjusted(0, 0, -4, -1);
  r.setWidth(qMin(r.width(), 48));
  return grid->viewport()->grab(r).toImage();
}

TEST_F(WindowGrids, TooWideTextsAreCutAtTheCellsEdge) {
  for (const TShownGrid& shown : ShownGrids) {
    SCOPED_TRACE(shown.Name);
    TStringGrid* grid = shown.Show();
    // The asserted text has 19 characters, far wider than a 54-pixel cell.
    grid->SetCell(1, 2, FloatToStr(-0.0112390938319287L));
    ASSERT_EQ(grid->Cell(1, 2), "-0.0112390938319287");
    grid->SetDefaultColWidth(54);
    const QImage narrow = CellPixels(grid, 1, 2);
    grid->SetDefaultColWidth(400);
    const QImage wide = CellPixels(grid, 1, 2);
    // Cut, the narrow cell shows the first pixels of the whole text; shortened, it
    // would show "…" where the wide one shows digits.
    EXPECT_TRUE(narrow == wide) << "the narrow cell does not show the start of the text";
  }
}

}  // namespace

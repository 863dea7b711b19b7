// The window as designed: the settings controls in their containers and the engine's
// settings block following them, the keyboard's reach of the hidden options, the tab
// order and first focus, the menus and their shortcuts.
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QFontInfo>
#include <QMenuBar>
#include <QPainter>
#include <QRadioButton>
#include <QStyleOptionButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <cstdlib>
#include <vector>

#include "editor/Edit.h"
#include "engine/Settings.h"
#include "model/Global.h"
#include "support/FakeDialogs.h"
#include "support/FileFixtures.h"
#include "support/WindowTest.h"
#include "ui/About.h"
#include "ui/Main.h"

namespace {

// A click at a point of a container reaches the control there, as the mouse's would.
void ClickAt(QWidget* container, QPoint at) {
  QWidget* target = container->childAt(at);
  if (!target) target = container;
  QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(container, at));
}

class Layout : public ::testing::Test {
 protected:
  void SetUp() override {
    RemoveStartFile();
    CreateMainWindow();
    ASSERT_TRUE(ShowActive());
  }
  void TearDown() override { ResetSharedState(); }
  TFakeDialogs dialogs;
};

// The 21 settings controls with their fields of the engine's block.
struct TSetting {
  QAbstractButton* Control;
  bool TSimulationSettings::*Field;
  bool Design;
};

std::vector<TSetting> SettingsControls() {
  TMainForm* f = MainForm;
  using S = TSimulationSettings;
  return {{f->Exponential, &S::Exponential, true},  {f->PolyExpon, &S::PolyExpon, false},
          {f->PolyExpSum, &S::PolyExpSum, false},   {f->ExpoPolyExpSum, &S::ExpoPolyExpSum, false},
          {f->EPESminus, &S::EPESminus, false},     {f->CheckBox1, &S::CheckBox1, false},
          {f->CheckBox2, &S::CheckBox2, false},     {f->CheckBox3, &S::CheckBox3, false},
          {f->Ak, &S::Ak, true},                    {f->Bk, &S::Bk, false},
          {f->Ck, &S::Ck, false},                   {f->Taoscope, &S::Taoscope, false},
          {f->Gravoscope, &S::Gravoscope, true},    {f->Thermosout, &S::Thermosout, true},
          {f->Thermos3X3, &S::Thermos3X3, false},   {f->Thermos20X20, &S::Thermos20X20, false},
          {f->ThermosNXN, &S::ThermosNXN, false},   {f->Blockade, &S::Blockade, false},
          {f->Warm, &S::Warm, false},               {f->Cool, &S::Cool, false},
          {f->ShowList, &S::ShowList, false}};
}

void ExpectBlockFollowsControls() {
  for (const TSetting& s : SettingsControls())
    EXPECT_EQ(Settings.*s.Field, s.Control->isChecked()) << s.Control->text().toStdString();
}

// The darkest grey inside a check box's or radio button's indicator, its edge left out:
// the check mark or the dot of a checked one.
int DarkestInIndicator(QAbstractButton* b) {
  QStyleOptionButton option;
  option.initFrom(b);
  const bool radio = qobject_cast<QRadioButton*>(b) != nullptr;
  const QRect inner =
      b->style()
          ->subElementRect(radio ? QStyle::SE_RadioButtonIndicator : QStyle::SE_CheckBoxIndicator, &option, b)
          .adjusted(3, 3, -3, -3);
  const QImage picture = b->grab().toImage();
  int darkest = 255;
  for (int y = inner.top(); y <= inner.bottom(); ++y)
    for (int x = inner.left(); x <= inner.right(); ++x) darkest = qMin(darkest, qGray(picture.pixel(x, y)));
  return darkest;
}

int CheckedAmong(std::initializer_list<QAbstractButton*> set) {
  int n = 0;
  for (QAbstractButton* b : set) n += b->isChecked();
  return n;
}

TEST_F(Layout, SettingsStartInTheirDesignStatesAndTheBlockFollowsEveryClick) {
  for (const TSetting& s : SettingsControls()) {
    EXPECT_EQ(s.Control->isChecked(), s.Design) << s.Control->text().toStdString();
    EXPECT_TRUE(s.Control->isEnabled());
  }
  ExpectBlockFollowsControls();
  for (const TSetting& s : SettingsControls()) {
    SCOPED_TRACE(s.Control->text().toStdString());
    s.Control->click();
    ExpectBlockFollowsControls();
    // One checked member in each set, whatever was clicked.
    TMainForm* f = MainForm;
    EXPECT_EQ(CheckedAmong({f->Exponential, f->PolyExpon, f->PolyExpSum, f->ExpoPolyExpSum, f->EPESminus}), 1);
    EXPECT_EQ(CheckedAmong({f->Ak, f->Bk, f->Ck}), 1);
    EXPECT_EQ(CheckedAmong({f->Taoscope, f->Gravoscope}), 1);
    EXPECT_EQ(CheckedAmong({f->Thermosout, f->Thermos3X3, f->Thermos20X20, f->ThermosNXN}), 1);
  }
}

TEST_F(Layout, ClickingTheCheckedMemberKeepsItAndAnotherMemberTakesOver) {
  QTest::mouseClick(MainForm->Exponential, Qt::LeftButton);
  EXPECT_TRUE(MainForm->Exponential->isChecked());
  QTest::mouseClick(MainForm->PolyExpSum, Qt::LeftButton);
  EXPECT_TRUE(MainForm->PolyExpSum->isChecked());
  EXPECT_FALSE(MainForm->Exponential->isChecked());
  // The sets are independent of each other.
  EXPECT_TRUE(MainForm->Gravoscope->isChecked());
  EXPECT_TRUE(MainForm->Ak->isChecked());
  EXPECT_TRUE(MainForm->Thermosout->isChecked());
  EXPECT_TRUE(Settings.PolyExpSum);
  EXPECT_FALSE(Settings.Exponential);
}

TEST_F(Layout, TaoscopeIsReachedFromGravoscopeByTheArrowsOnly) {
  // With Taoscope checked, a click at Taoscope's own place hits Gravoscope above it.
  MainForm->Taoscope->click();
  ClickAt(MainForm->Pan, {125, 5});
  EXPECT_TRUE(MainForm->Gravoscope->isChecked());

  MainForm->Gravoscope->setFocus();
  QTest::keyClick(MainForm->Gravoscope, Qt::Key_Up);
  EXPECT_EQ(QApplication::focusWidget(), MainForm->Taoscope);
  EXPECT_TRUE(MainForm->Taoscope->isChecked());
  EXPECT_FALSE(MainForm->Gravoscope->isChecked());
  EXPECT_TRUE(Settings.Taoscope);
  QTest::keyClick(MainForm->Taoscope, Qt::Key_Down);
  EXPECT_EQ(QApplication::focusWidget(), MainForm->Gravoscope);
  EXPECT_TRUE(MainForm->Gravoscope->isChecked());
  QTest::keyClick(MainForm->Gravoscope, Qt::Key_Left);
  EXPECT_TRUE(MainForm->Taoscope->isChecked());
}

TEST_F(Layout, ColourOptionsBkAndCkHideLeftOfTheListingPage) {
  // From Ak the arrows stop in Edit7 or, through the frame, in the grid.
  MainForm->Ak->setFocus();
  QTest::keyClick(MainForm->Ak, Qt::Key_Right);
  EXPECT_EQ(QApplication::focusWidget(), MainForm->Edit7);
  MainForm->Ak->setFocus();
  QTest::keyClick(MainForm->Ak, Qt::Key_Up);
  EXPECT_EQ(QApplication::focusWidget(), MainForm->Colours);
  QTest::keyClick(MainForm->Colours, Qt::Key_Up);
  EXPECT_EQ(QApplication::focusWidget(), MainForm->DaonsTable);
  EXPECT_TRUE(MainForm->Ak->isChecked());

  // The one visible pixel column belongs to Ck.
  QWidget* page = MainForm->TabSheet1;
  ASSERT_EQ(page->childAt(0, 128), MainForm->Ck);
  ASSERT_EQ(page->childAt(1, 128), MainForm->Colours);
  ClickAt(page, {0, 128});
  EXPECT_TRUE(MainForm->Ck->isChecked());
  EXPECT_EQ(QApplication::focusWidget(), MainForm->Ck);
  EXPECT_TRUE(Settings.Ck);
  QTest::keyClick(MainForm->Ck, Qt::Key_Up);
  EXPECT_TRUE(MainForm->Bk->isChecked());
  EXPECT_TRUE(Settings.Bk);
  QTest::keyClick(MainForm->Bk, Qt::Key_Down);
  EXPECT_TRUE(MainForm->Ck->isChecked());
  QTest::mouseClick(MainForm->Ak, Qt::LeftButton);
  EXPECT_TRUE(MainForm->Ak->isChecked());
  EXPECT_FALSE(MainForm->Ck->isChecked());
}

QWidget* Focused() { return QApplication::focusWidget(); }

TEST_F(Layout, FirstFocusIsTheTrackBarAndTabVisitsTheStopsInOrder) {
  EXPECT_EQ(Focused(), MainForm->TrackBar);
  TMainForm* f = MainForm;
  QTabBar* tabs = f->PageControl->findChild<QTabBar*>();
  // Image mode: Go is disabled. Unchecked radio buttons, frames, panels and the hidden
  // page's memo are passed over.
  const std::vector<QWidget*> expected = {
      f->ShowList, f->EditDT,  f->Exponential, f->EditA1,   f->EditB1,   f->EditC1,   f->EditD1,
      f->EditB2,   f->EditD2,  f->EditC2,      f->EditA2,   f->CheckBox1, f->CheckBox2, f->CheckBox3,
      f->EditF2,   f->EditF1,  f->Cool,        f->Warm,     f->FName,    tabs,        f->DaonsTable,
      f->Ak,       f->Edit7,   f->Edit8,       f->Gravoscope, f->Blockade, f->Thermosout, f->TrackBar};
  for (size_t k = 0; k < expected.size(); ++k) {
    QTest::keyClick(Focused(), Qt::Key_Tab);
    ASSERT_EQ(Focused(), expected[k]) << "stop " << k << ": " << Focused()->metaObject()->className()
                                      << " " << Focused()->property("text").toString().toStdString();
  }
  QTest::keyClick(Focused(), Qt::Key_Backtab);
  EXPECT_EQ(Focused(), f->Thermosout);

  // A checked member takes the set's tab stop over.
  f->Thermos20X20->click();
  f->TrackBar->setFocus();
  for (int k = 0; k < 27; ++k) QTest::keyClick(Focused(), Qt::Key_Tab);
  EXPECT_EQ(Focused(), f->Thermos20X20);
}

TEST_F(Layout, ArrowsOnACheckBoxMoveWithinItsContainerWrappingAround) {
  MainForm->Thermosout->setFocus();
  QTest::keyClick(MainForm->Thermosout, Qt::Key_Right);  // last of the window's own: wraps to Pan
  EXPECT_EQ(Focused(), MainForm->Pan);
  MainForm->Blockade->setFocus();
  QTest::keyClick(MainForm->Blockade, Qt::Key_Down);
  EXPECT_EQ(Focused(), MainForm->Thermos3X3);
  EXPECT_TRUE(MainForm->Thermos3X3->isChecked());
  EXPECT_TRUE(Settings.Thermos3X3);
  EXPECT_FALSE(Settings.Thermosout);
  // Space toggles a check box.
  MainForm->Cool->setFocus();
  QTest::keyClick(MainForm->Cool, Qt::Key_Space);
  EXPECT_TRUE(MainForm->Cool->isChecked());
  EXPECT_TRUE(Settings.Cool);
}

// The 21 states at one moment.
std::vector<bool> SettingStates() {
  std::vector<bool> states;
  for (const TSetting& s : SettingsControls()) states.push_back(s.Control->isChecked());
  return states;
}

TEST_F(Layout, ControlsThatKeepTheArrowsOrLeaveThemUnusedMoveNothing) {
  // Settings away from the design states, where a stray move would check another member.
  MainForm->Taoscope->click();
  MainForm->Thermos20X20->click();
  MainForm->PolyExpSum->click();
  const std::vector<bool> states = SettingStates();
  TMainForm* f = MainForm;
  QTabBar* tabs = f->PageControl->findChild<QTabBar*>();
  for (QWidget* control : std::initializer_list<QWidget*>{f->EditDT, f->EditF2, f->FName, f->Edit8, tabs,
                                                          f->DaonsTable, f->Comment}) {
    SCOPED_TRACE(control->metaObject()->className());
    f->PageControl->setCurrentWidget(control == f->Comment ? f->TabSheet2 : f->TabSheet1);
    for (Qt::Key key : {Qt::Key_Up, Qt::Key_Down, Qt::Key_Left, Qt::Key_Right}) {
      control->setFocus();
      QTest::keyClick(control, key);
      EXPECT_EQ(Focused(), control) << "key " << key;
      EXPECT_EQ(SettingStates(), states) << "key " << key;
    }
  }
  // The Go button does not use them: they move within its panel.
  f->Go->setEnabled(true);
  f->Go->setFocus();
  QTest::keyClick(f->Go, Qt::Key_Down);
  EXPECT_EQ(Focused(), f->ShowList);
  f->Go->setFocus();
  QTest::keyClick(f->Go, Qt::Key_Left);
  EXPECT_EQ(Focused(), f->TrackBar);
  EXPECT_EQ(SettingStates(), states);
}

// The captions' colours are the captions' alone: a checked box shows its dark check
// mark, a checked radio button its dark dot, also under the white captions "Heater"
// and "Cooler".
TEST_F(Layout, CheckMarksAndDotsStayDarkWhateverTheCaptionsColour) {
  for (const TSetting& s : SettingsControls()) {
    SCOPED_TRACE(s.Control->text().toStdString());
    s.Control->setChecked(true);
    EXPECT_LT(DarkestInIndicator(s.Control), 80);
  }
  TMainForm* f = MainForm;
  const struct {
    QWidget* control;
    QRgb caption;
  } captions[] = {{f->Warm, clr::White},      {f->Cool, clr::White},      {f->CheckBox1, clr::Blue},
                  {f->CheckBox3, clr::Blue},  {f->PolyExpSum, clr::Blue}, {f->Gravoscope, clr::Blue}};
  for (const auto& c : captions)
    EXPECT_EQ(c.control->palette().color(QPalette::WindowText).rgb(), c.caption)
        << c.control->objectName().toStdString();
}

TEST_F(Layout, WindowCaptionSizesAndPlaces) {
  EXPECT_EQ(MainForm->windowTitle(), "Tolvo");
  EXPECT_EQ(MainForm->Client->size(), QSize(596, 377));
  EXPECT_EQ(MainForm->Pan->geometry(), QRect(0, 176, 596, 201));
  EXPECT_EQ(MainForm->Panel1->geometry(), QRect(362, 1, 231, 200));
  EXPECT_EQ(MainForm->Gravoscope->geometry(), QRect(120, 0, 225, 25));
  EXPECT_EQ(MainForm->Taoscope->geometry(), QRect(120, 0, 105, 17));
  EXPECT_EQ(MainForm->Bk->geometry(), QRect(-103, 120, 104, 17));
  EXPECT_EQ(MainForm->Ck->geometry(), QRect(-32, 120, 33, 17));
  EXPECT_EQ(MainForm->Go->geometry(), QRect(91, 176, 54, 25));
  EXPECT_EQ(MainForm->PageControl->currentWidget(), MainForm->TabSheet1);
  EXPECT_EQ(MainForm->PageControl->tabText(0), "Listing");
  EXPECT_EQ(MainForm->PageControl->tabText(1), "Commentary");
  EXPECT_EQ(MainForm->Comment->Text(), "No Comment");
  EXPECT_EQ(MainForm->Edit7->Text(), "1  -:- 30");
  EXPECT_EQ(MainForm->Edit8->Text(), "31 -:- 60");
  EXPECT_EQ(MainForm->Null00->toolTip(), "Make null of velocity");
  EXPECT_EQ(MainForm->TrackBar->toolTip(), "Amplitude");
  EXPECT_EQ(MainForm->TrackBar->minimum(), 0);
  EXPECT_EQ(MainForm->TrackBar->maximum(), 10);
  EXPECT_EQ(MainForm->Timer->interval(), 300);
  EXPECT_TRUE(MainForm->Timer->isActive());
  EXPECT_EQ(MainForm->Blockade->text(), "* Blockade  X, Y, Z in positions - 1 -:- 4 *");
}

TEST_F(Layout, MenusCarryTheirCaptionsAndShortcuts) {
  TMainForm* f = MainForm;
  struct {
    QAction* Item;
    const char* Caption;
    QKeySequence Shortcut;
  } items[] = {{f->New1, "New", Qt::Key_F2},
               {f->Open1, "Open", Qt::Key_F3},
               {f->Save1, "Save", Qt::CTRL | Qt::Key_S},
               {f->Saveas1, "Save As ...", QKeySequence()},
               {f->Exit1, "Exit", Qt::ALT | Qt::Key_X},
               {f->Images, "Show Images", QKeySequence()},
               {f->Daons1, "Taons", Qt::Key_F5},
               {f->Spiral1, "Spiral", QKeySequence()},
               {f->ShowSpin, "ShowSpin", Qt::Key_F6},
               {f->ShowNumbersOfPoints, "Show Numbers of Points", Qt::Key_F7},
               {f->MoveToCenter, "Move to center", Qt::Key_F8},
               {f->Left1, "Left", Qt::CTRL | Qt::Key_Left},
               {f->Right1, "Right", Qt::CTRL | Qt::Key_Right},
               {f->Up1, "Up", Qt::CTRL | Qt::Key_Up},
               {f->Down1, "Down", Qt::CTRL | Qt::Key_Down},
               {f->Help1, "English Help", Qt::Key_F1},
               {f->RusHelp, "Russian Help", Qt::CTRL | Qt::Key_F1},
               {f->PolHelp, "Poland Help", Qt::SHIFT | Qt::Key_F1},
               {f->About1, "About", QKeySequence()}};
  for (const auto& i : items) {
    EXPECT_EQ(i.Item->text(), i.Caption);
    EXPECT_EQ(i.Item->shortcut(), i.Shortcut) << i.Caption;
    EXPECT_TRUE(i.Item->isEnabled()) << i.Caption;
    EXPECT_FALSE(i.Item->isChecked()) << i.Caption;
  }
  QStringList bar;
  for (QAction* a : f->menuBar()->actions())
    if (a->isVisible()) bar << a->text();
  EXPECT_EQ(bar, QStringList({"File", "View", "Help"}));
  EXPECT_TRUE(f->N1->isSeparator());
}

// The margins between a window's frame and the screen's available area, left against
// right and top against bottom, differ by the odd pixel at most.
void ExpectFrameCentred(const QWidget* window) {
  const QRect frame = window->frameGeometry(), area = window->screen()->availableGeometry();
  const int left = frame.left() - area.left(), right = area.right() - frame.right();
  const int top = frame.top() - area.top(), bottom = area.bottom() - frame.bottom();
  EXPECT_LE(std::abs(left - right), 1) << left << " " << right;
  EXPECT_LE(std::abs(top - bottom), 1) << top << " " << bottom;
}

// Qt's offscreen screen frames its windows, as a window manager does.
TEST_F(Layout, EachWindowsFrameIsCentredOnTheScreenAtItsFirstShowing) {
  ASSERT_FALSE(MainForm->windowHandle()->frameMargins().isNull());
  {
    SCOPED_TRACE("main window");
    ExpectFrameCentred(MainForm);
  }
  EditDlg = new TEditDlg();
  AboutBox = new TAboutBox();
  for (QWidget* window : std::initializer_list<QWidget*>{EditDlg, AboutBox}) {
    SCOPED_TRACE(window->windowTitle().toStdString());
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    ExpectFrameCentred(window);
    window->hide();
  }
}

// The box of the pixels at least as dark as a caption's strokes.
QRect InkOf(const QImage& picture, const QRect& within) {
  QRect ink;
  for (int y = within.top(); y <= within.bottom(); ++y)
    for (int x = within.left(); x <= within.right(); ++x)
      if (qGray(picture.pixel(x, y)) < 100) ink |= QRect(x, y, 1, 1);
  return ink;
}

// The box of the pixels that differ between two pictures of one size.
QRect ChangedBetween(const QImage& a, const QImage& b) {
  QRect changed;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x)
      if (a.pixel(x, y) != b.pixel(x, y)) changed |= QRect(x, y, 1, 1);
  return changed;
}

// A caption's ink drawn alone in its face, nothing around it to cut it.
QSize CaptionInk(const QFont& font, const QString& caption) {
  QImage picture(200, 60, QImage::Format_RGB32);
  picture.fill(Qt::white);
  QPainter p(&picture);
  p.setFont(font);
  p.setPen(Qt::black);
  p.drawText(20, 30, caption);
  p.end();
  return InkOf(picture, picture.rect()).size();
}

TEST_F(Layout, TheTabRowHoldsItsCaptionsWholeAndTheFocusFrameGoesAroundTheCaption) {
  TMainForm* f = MainForm;
  QTabBar* tabs = f->PageControl->tabBar();
  // The tabs as they show, the page's frame below them included.
  auto tabRect = [tabs](int i) { return tabs->tabRect(i).translated(tabs->pos()); };
  for (int front : {0, 1}) {
    SCOPED_TRACE(tabs->tabText(front).toStdString());
    f->PageControl->setCurrentIndex(front);
    // Reached by the keyboard, the tab bar shows its focus frame.
    f->FName->setFocus();
    QTest::keyClick(f->FName, Qt::Key_Tab);
    ASSERT_EQ(Focused(), tabs);
    const QImage focused = f->PageControl->grab().toImage();
    f->FName->setFocus();
    const QImage plain = f->PageControl->grab().toImage();
    for (int i = 0; i < tabs->count(); ++i) {
      const QRect ink = InkOf(plain, tabRect(i));
      const QSize whole = CaptionInk(tabs->font(), tabs->tabText(i));
      EXPECT_GE(ink.height(), whole.height()) << tabs->tabText(i).toStdString();
      EXPECT_GE(ink.width(), whole.width()) << tabs->tabText(i).toStdString();
      // Clear of the tab's edges, a pixel between.
      EXPECT_TRUE(tabRect(i).adjusted(2, 2, -2, -2).contains(ink)) << tabs->tabText(i).toStdString();
    }
    // The frame's lines lie outside the caption, and inside the tab's edges.
    const QRect frame = ChangedBetween(focused, plain), caption = InkOf(plain, tabRect(front));
    EXPECT_TRUE(frame.adjusted(1, 1, -1, -1).contains(caption));
    EXPECT_TRUE(tabRect(front).adjusted(1, 1, -1, -1).contains(frame));
  }
  // All in the page control's designed place: the tabs left of the display-mode choice,
  // each page as high as its controls.
  EXPECT_EQ(f->PageControl->y(), 8);
  EXPECT_EQ(f->PageControl->height(), 169);
  EXPECT_LT(f->PageControl->x() + tabs->tabRect(tabs->count() - 1).right(), f->Gravoscope->x());
  EXPECT_GE(f->TabSheet1->height(), f->Colours->geometry().bottom() + 1);
  EXPECT_GE(f->TabSheet2->height(), f->Comment->height());
}

// A menu item's row as the open menu shows it.
QImage RowOf(QMenu* menu, QAction* item) { return menu->grab(menu->actionGeometry(item)).toImage(); }

TEST_F(Layout, DropDownMenusShowTheBarsFaceAndACheckMarkOnlyWhileChecked) {
  TMainForm* f = MainForm;
  const QFontInfo bar(f->menuBar()->font());
  for (QMenu* menu : {f->File1, f->View1, f->ImagesMenu, f->Manager1, f->Help0}) {
    const QFontInfo face(menu->font());
    EXPECT_EQ(face.family().toStdString(), bar.family().toStdString()) << menu->title().toStdString();
    EXPECT_EQ(face.pixelSize(), bar.pixelSize()) << menu->title().toStdString();
  }

  f->View1->popup(f->mapToGlobal(QPoint(40, 20)));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(f->View1));
  const QImage plainRow = RowOf(f->View1, f->MoveToCenter);  // an item without a check
  for (QAction* item : {f->ShowSpin, f->ShowNumbersOfPoints}) {
    SCOPED_TRACE(item->text().toStdString());
    const QImage unchecked = RowOf(f->View1, item);
    // Left of the caption, where a check item shows its mark (the row's edges may
    // touch the menu's frame).
    const QRect column(1, 1, InkOf(unchecked, unchecked.rect()).left() - 2, unchecked.height() - 2);
    EXPECT_EQ(unchecked.copy(column), plainRow.copy(column));
    item->setChecked(true);
    EXPECT_TRUE(InkOf(RowOf(f->View1, item), column).isValid());
    item->setChecked(false);
  }
  f->View1->hide();
}

}  // namespace

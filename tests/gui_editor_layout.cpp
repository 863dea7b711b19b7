// The value editor as designed: caption, border, icon and glyph, every control and
// label at its place, the tab order, the first focus and the place on the screen, the
// keys Enter and Escape, and which fields filter their keys.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QHeaderView>
#include <QScreen>
#include <QTest>
#include <QWindow>
#include <vector>

#include "editor/Edit.h"
#include "model/Global.h"
#include "platform/qt/StringGrid.h"
#include "support/EditorTest.h"
#include "support/FakeDialogs.h"
#include "support/FileFixtures.h"
#include "support/WindowTest.h"

namespace {

QWidget* Focused() { return QApplication::focusWidget(); }

// Counts the fully opaque pixels whose colour equals `colour`. Each pixel is ORed with 0xFF000000
// so the comparison is on its RGB. The separate alpha test still rejects translucent pixels:
// 0x80FF0000 becomes 0xFFFF0000 but fails on alpha 128. Because of the OR, `colour` must carry
// alpha 0xFF to ever match.
int CountColour(const QImage& image, QRgb colour) {
  int n = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) n += (image.pixel(x, y) | 0xFF000000) == colour && qAlpha(image.pixel(x, y)) == 255;
  return n;
}

// Builds the windows in a fresh folder before each test and resets the shared state afterwards, so
// no test sees another's changes. The fake dialogs are a member, so each test starts with empty
// `SaveStarts` and `Errors`.
class EditorLayout : public ::testing::Test {
 protected:
  void SetUp() override { CreateWindows(FreshFolder()); }
  void TearDown() override { ResetSharedState(); }
  TFakeDialogs dialogs;
};

TEST_F(EditorLayout, DialogCaptionBorderAndIcon) {
  TEditDlg* d = EditDlg;
  EXPECT_EQ(d->windowTitle(), " Editing of gravon's or taon's values");
  EXPECT_EQ(d->size(), QSize(787, 449));
  // Equal minimum and maximum sizes mean the frame cannot be resized.
  EXPECT_EQ(d->minimumSize(), d->maximumSize());
  const Qt::WindowFlags flags = d->windowFlags();
  EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
  EXPECT_FALSE(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint | Qt::WindowContextHelpButtonHint));
  EXPECT_FALSE(d->isVisible());  // created hidden

  const QImage icon = EditorIconPixmap().toImage();
  EXPECT_EQ(icon.size(), QSize(32, 32));
  // Forcing the alpha bits compares only the RGB of the corner pixel, whatever its transparency.
  EXPECT_EQ(icon.pixel(0, 0) | 0xFF000000, clr::Blue);
  EXPECT_GT(CountColour(icon, clr::Red), 20);
  EXPECT_GT(CountColour(icon, clr::Yellow), 10);
  EXPECT_FALSE(d->windowIcon().isNull());

  const QIcon glyph = d->Submit->icon();
  const QImage normal = glyph.pixmap(16, 16, QIcon::Normal).toImage();
  const QImage disabled = glyph.pixmap(16, 16, QIcon::Disabled).toImage();
  EXPECT_GT(CountColour(normal, clr::Green), 20);
  // The disabled mode of the same icon must hold no green at all, so a greyed Yes button cannot be
  // mistaken for an active one.
  EXPECT_EQ(CountColour(disabled, clr::Green), 0);
  EXPECT_GT(CountColour(disabled, 0xFF808080), 10);  // the grey outline
}

TEST_F(EditorLayout, ControlsStandAtTheirPlacesWithTheirTexts) {
  TEditDlg* d = EditDlg;
  // Each place is in the dialog's coordinates, because `geometry()` is relative to the parent,
  // which the loop checks is the dialog itself.
  const struct {
    QWidget* Control;
    QRect Place;
    const char* Text;  // the edit's text or the button's caption
  } controls[] = {
      {d->EditDT, {16, 16, 65, 21}, "0,01"},        {d->EditA1, {200, 16, 81, 21}, "1"},
      {d->EditB1, {200, 40, 81, 21}, "1"},          {d->EditC1, {200, 64, 81, 21}, "2"},
      {d->EditD1, {200, 88, 81, 21}, "3"},          {d->EditF1, {200, 112, 81, 21}, "4"},
      {d->EditA2, {304, 16, 81, 21}, "1"},          {d->EditB2, {304, 40, 81, 21}, "1"},
      {d->EditC2, {304, 64, 81, 21}, "2"},          {d->EditD2, {304, 88, 81, 21}, "3"},
      {d->EditF2, {304, 112, 81, 21}, "4"},         {d->EditX, {240, 192, 121, 21}, "0"},
      {d->EditY, {240, 216, 121, 21}, "0"},         {d->EditZ, {240, 240, 121, 21}, "0"},
      {d->EditV, {240, 288, 121, 21}, "0"},         {d->EditU, {240, 312, 121, 21}, "0"},
      {d->EditW, {240, 336, 121, 21}, "0"},         {d->DaoTrue, {224, 368, 137, 17}, "There is Gravon or Taon"},
      {d->Submit, {224, 387, 65, 25}, "&Yes"},      {d->Saveas, {296, 387, 67, 25}, "Save As"},
      {d->EditFileName, {8, 419, 593, 24}, "EditFileName"},
      {d->DaonsTable, {386, 2, 399, 399}, nullptr}, {d->OKBtn, {623, 418, 75, 26}, "OK"},
      {d->CancelBtn, {703, 418, 75, 26}, "Cancel"},
      {d->EditCal1Part1, {8, 88, 25, 21}, "0"},     {d->EditCal1Part2, {40, 88, 25, 21}, "0"},
      {d->EditResult1, {72, 88, 105, 21}, "0"},     {d->Calculate1, {8, 112, 57, 25}, "Calculate 1"},
      {d->Reset1, {72, 112, 105, 25}, "Reset 1"},   {d->EditCal2Part1, {8, 168, 25, 21}, "0"},
      {d->EditCal2Part2, {40, 168, 25, 21}, "0"},   {d->EditResult2, {72, 168, 105, 21}, "0"},
      {d->Calculate2, {8, 192, 57, 25}, "Calculate 2"}, {d->Reset2, {72, 192, 105, 25}, "Reset 2"},
      {d->EditCal3Part1, {8, 248, 25, 21}, "0"},    {d->EditCal3Part2, {40, 248, 25, 21}, "0"},
      {d->EditResult3, {72, 248, 105, 21}, "0"},    {d->Calculate3, {8, 272, 57, 25}, "Calculate 3"},
      {d->Reset3, {72, 272, 105, 25}, "Reset 3"},   {d->EditCal4Part1, {8, 327, 25, 21}, "0"},
      {d->EditCal4Part2, {40, 327, 25, 21}, "0"},   {d->EditResult4, {72, 327, 105, 21}, "0"},
      {d->Calculate4, {8, 355, 57, 25}, "Calculate 4"}, {d->Reset4, {72, 355, 105, 25}, "Reset 4"},
  };
  for (const auto& c : controls) {
    // The "text" property serves both edits and buttons. For the table it reads as an empty
    // string, which is why its row has a null `Text` and skips the comparison.
    const QString text = c.Control->property("text").toString();
    SCOPED_TRACE(text.toStdString());
    EXPECT_EQ(c.Control->parentWidget(), d);
    EXPECT_EQ(c.Control->geometry(), c.Place);
    if (c.Text) {
      EXPECT_EQ(text, c.Text);
    }
  }
  EXPECT_FALSE(d->DaoTrue->isChecked());
  EXPECT_EQ(d->NumberOfTaon->pos(), QPoint(336, 149));
  EXPECT_EQ(d->NumberOfTaon->text(), "1");
  EXPECT_TRUE(d->NumberOfTaon->font().bold());
  // 12 points at 96 dpi is 12 × 96 / 72 = 16 pixels.
  EXPECT_EQ(d->NumberOfTaon->font().pixelSize(), 16);  // 12 points

  for (TEdit* e : {d->EditA1, d->EditB1, d->EditC1, d->EditD1, d->EditF1})
    EXPECT_EQ(e->palette().color(QPalette::Base).rgb(), clr::Lime);
  for (TEdit* e : {d->EditA2, d->EditB2, d->EditC2, d->EditD2, d->EditF2})
    EXPECT_EQ(e->palette().color(QPalette::Base).rgb(), clr::Yellow);
  EXPECT_EQ(d->EditFileName->palette().color(QPalette::Text).rgb(), clr::Blue);
  EXPECT_TRUE(d->EditFileName->font().bold());
  // 10 points at 96 dpi is 13.33 pixels, which rounds to 13.
  EXPECT_EQ(d->EditFileName->font().pixelSize(), 13);  // 10 points

  TStringGrid* t = d->DaonsTable;
  // Adding one counts the vertical header as a column: 3 data columns give 4. In the same way, 60
  // data rows plus the header row give 61.
  EXPECT_EQ(t->columnCount() + 1, 4);
  EXPECT_EQ(t->rowCount() + 1, 61);
  for (int c = 0; c < 3; ++c) EXPECT_EQ(t->columnWidth(c), 92);
  EXPECT_EQ(t->verticalHeader()->width(), 92);
  EXPECT_EQ(t->horizontalHeader()->height(), 18);
  // `r` is the 1-based row and `rowHeight` takes `r - 1`. Row 6 is 20 pixels high, row 12 is 19,
  // and every other row is 18.
  for (int r = 1; r <= 60; ++r) EXPECT_EQ(t->rowHeight(r - 1), r == 6 ? 20 : r == 12 ? 19 : 18) << "row " << r;
  EXPECT_EQ(t->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
  EXPECT_EQ(t->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
  EXPECT_EQ(t->editTriggers(), QAbstractItemView::NoEditTriggers);
  EXPECT_TRUE(t->showGrid());
}

// Labels are found by object name. An `ASSERT_NE` failure inside the loop returns from the whole
// test body, so the labels after a missing one go unchecked.
TEST_F(EditorLayout, LabelsStandAtTheirPlaces) {
  const struct {
    const char* Name;
    const char* Caption;
    QPoint At;
  } labels[] = {
      {"Label16", "Differential of time", {0, 0}}, {"Label15", "dt=", {0, 21}},
      {"Label1", "Parametrs", {200, 0}},           {"Label2", "A1", {184, 24}},
      {"Label3", "B1", {184, 48}},                 {"Label24", "C1", {184, 72}},
      {"Label25", "D1", {184, 96}},                {"Label17", "F1", {184, 120}},
      {"Label21", "A2", {288, 24}},                {"Label14", "B2", {288, 48}},
      {"Label18", "C2", {288, 72}},                {"Label19", "D2", {288, 96}},
      {"Label23", "F2", {288, 120}},               {"Label30", "Serial number of grav. or taons", {0, 40}},
      {"Label12", "Gravon or Taon", {240, 152}},   {"Label4", "Coordinats", {240, 176}},
      {"Label5", "X =", {224, 200}},               {"Label6", "Y =", {224, 224}},
      {"Label7", "Z =", {224, 248}},               {"Label8", "VeloCity", {240, 272}},
      {"Label9", "u(x)=", {216, 296}},             {"Label10", "u(y)=", {216, 320}},
      {"Label11", "u(z)=", {216, 344}},            {"Label13", "FileName", {16, 400}},
      {"Label26", "Calculation of distance 1", {8, 72}}, {"Label34", "Result 1", {136, 72}},
      {"Label27", "Calculation of distance 2", {8, 152}}, {"Label31", "Result 2", {136, 152}},
      {"Label28", "Calculation of distance 3", {8, 232}}, {"Label32", "Result 3", {136, 232}},
      {"Label29", "Calculation of distance 4", {8, 312}}, {"Label33", "Result 4", {136, 312}},
  };
  for (const auto& l : labels) {
    SCOPED_TRACE(l.Name);
    auto* label = EditDlg->findChild<QLabel*>(l.Name);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), l.Caption);
    EXPECT_EQ(label->pos(), l.At);
  }
  // No null check is needed here. These three names are in the list above, so a missing one would
  // already have ended the test.
  for (const char* name : {"Label15", "Label12", "Label13"})
    EXPECT_EQ(EditDlg->findChild<QLabel*>(name)->font().pixelSize(), 13) << name;  // 10 points
  for (const char* name : {"Label12", "Label13"})
    EXPECT_EQ(EditDlg->findChild<QLabel*>(name)->palette().color(QPalette::WindowText).rgb(), clr::Navy);
  EXPECT_TRUE(EditDlg->findChild<QLabel*>("Label30")->font().bold());

  // Five separator lines of 34 asterisks each, all at x = 8, paired with the top of each.
  const std::pair<const char*, int> separators[] = {
      {"Label39", 56}, {"Label35", 136}, {"Label36", 216}, {"Label37", 296}, {"Label38", 383}};
  for (const auto& [name, top] : separators) {
    SCOPED_TRACE(name);
    auto* stars = EditDlg->findChild<QLabel*>(name);
    ASSERT_NE(stars, nullptr);
    EXPECT_EQ(stars->text(), QString(34, '*'));
    EXPECT_EQ(stars->pos(), QPoint(8, top));
    EXPECT_TRUE(stars->font().bold());
    EXPECT_EQ(stars->palette().color(QPalette::WindowText).rgb(), clr::Blue);
  }
}

// The dialog opens with OK focused. The 44 expected stops end at OK again, so the tab chain is a
// closed loop. `ASSERT_EQ` halts at the first wrong stop and reports its index.
TEST_F(EditorLayout, TabVisitsTheControlsInTheirOrderFromOK) {
  ASSERT_TRUE(ShowEditor());
  TEditDlg* d = EditDlg;
  EXPECT_EQ(Focused(), d->OKBtn);
  const std::vector<QWidget*> expected = {
      d->CancelBtn,     d->DaonsTable,    d->EditA1,        d->EditB1,        d->EditX,
      d->EditY,         d->EditZ,         d->EditV,         d->EditU,         d->EditW,
      d->Submit,        d->EditDT,        d->DaoTrue,       d->Saveas,        d->EditFileName,
      d->EditC1,        d->EditD1,        d->EditB2,        d->EditC2,        d->EditD2,
      d->EditA2,        d->EditF1,        d->EditF2,        d->EditCal1Part1, d->EditCal1Part2,
      d->EditCal2Part1, d->EditCal2Part2, d->EditCal3Part1, d->EditCal3Part2, d->EditCal4Part1,
      d->EditCal4Part2, d->EditResult1,   d->EditResult2,   d->EditResult3,   d->EditResult4,
      d->Calculate1,    d->Reset1,        d->Calculate2,    d->Reset2,        d->Calculate3,
      d->Reset3,        d->Calculate4,    d->Reset4,        d->OKBtn};
  for (size_t k = 0; k < expected.size(); ++k) {
    QTest::keyClick(Focused(), Qt::Key_Tab);
    ASSERT_EQ(Focused(), expected[k]) << "stop " << k;
  }
  // The buttons and the check box give the arrows to the focus, in the same order.
  d->Submit->setFocus();
  // The right arrow moves from Yes to dt, the stop that follows it in the tab order.
  QTest::keyClick(d->Submit, Qt::Key_Right);
  EXPECT_EQ(Focused(), d->EditDT);
  d->DaoTrue->setFocus();
  // The up arrow moves from the check box back to dt, the stop before it in the tab order.
  QTest::keyClick(d->DaoTrue, Qt::Key_Up);
  EXPECT_EQ(Focused(), d->EditDT);
}

TEST_F(EditorLayout, FirstShowingCentresLaterOnesKeepThePlaceAndTheFocus) {
  ASSERT_TRUE(ShowEditor());
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  // A Manhattan distance of at most 2 between the frame's centre and the available area's centre
  // allows for halving odd sizes.
  EXPECT_LE((EditDlg->frameGeometry().center() - screen.center()).manhattanLength(), 2);
  EXPECT_EQ(Focused(), EditDlg->OKBtn);

  EditDlg->move(40, 30);
  // The position is read back rather than assumed to be (40, 30), so any adjustment the window
  // system makes is what must survive the reopening.
  const QPoint left = EditDlg->pos();
  EditDlg->EditY->setFocus();
  EditDlg->CancelBtn->click();
  ASSERT_FALSE(EditDlg->isVisible());
  ASSERT_TRUE(ShowEditor());
  EXPECT_EQ(EditDlg->pos(), left);
  // Reopening after Cancel restores the control that had the focus when the dialog closed, not OK.
  EXPECT_EQ(Focused(), EditDlg->EditY);
}

TEST_F(EditorLayout, EnterPressesOKFromFieldsCheckBoxAndTableAndAFocusedButtonItself) {
  TEditDlg* d = EditDlg;
  // Each control with the focus, and whether Enter presses OK there (which asks for a
  // file: the fake dialog's start names are counted).
  const struct {
    const char* Name;
    QWidget* Control;
    bool PressesOK;
  } cases[] = {{"EditDT", d->EditDT, true},         {"EditF2", d->EditF2, true},
               {"EditX", d->EditX, true},           {"EditFileName", d->EditFileName, true},
               {"DaoTrue", d->DaoTrue, true},       {"table", d->DaonsTable, true},
               {"first-slot field", d->EditCal2Part1, true},
               {"result field", d->EditResult4, true},
               {"OK", d->OKBtn, true},              {"Yes", d->Submit, false},
               {"Calculate 1", d->Calculate1, false}, {"Reset 3", d->Reset3, false},
               {"Save As", d->Saveas, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // The editor is shown again on every case, because an accepted case hides it and a refused one
    // ends with `done(2)`.
    ASSERT_TRUE(ShowEditor());
    // Setting 7 makes the effect of Reset 3 visible, since afterwards the field must read 0.
    d->EditCal3Part1->SetText("7");
    d->EditCal1Part1->SetText("x");  // Calculate 1 fails in the error box
    // Both counts are snapshotted so that each case checks only its own increments.
    const size_t asked = dialogs.SaveStarts.size();
    const size_t errors = dialogs.Errors.size();
    c.Control->setFocus();
    QTest::keyClick(c.Control, Qt::Key_Return);
    // OK and "Save As" ask for a file (the fake dialog cancels), the others do not.
    const bool asks = c.PressesOK || c.Control == d->Saveas;
    // Save As asks for a file but does not close the dialog. That is why `asks` covers it, while
    // `PressesOK` does not.
    EXPECT_EQ(dialogs.SaveStarts.size(), asked + (asks ? 1 : 0));
    if (c.PressesOK) {
      EXPECT_FALSE(d->isVisible());
      // A result of 1 marks acceptance through OK. Cancel, Escape and the close box give 2, as the
      // next test shows.
      EXPECT_EQ(d->result(), 1);
      continue;
    }
    // The focused button was pressed, and the dialog stays open.
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(d->result(), 0);
    if (c.Control == d->Calculate1) {
      EXPECT_EQ(dialogs.Errors.size(), errors + 1);
    }
    if (c.Control == d->Reset3) {
      EXPECT_EQ(d->EditCal3Part1->Text(), "0");
    }
    // Ends the dialog with result 2, so the next case opens it from the hidden state.
    d->done(2);
  }
}

TEST_F(EditorLayout, EscapeAndTheCloseBoxEndWithCancel) {
  // The three ways are told apart by single characters. `way[0] == 'E'` selects "Escape", and
  // `way[1] == 'l'` selects "close box", since "Cancel" has 'a' there.
  for (const char* way : {"Escape", "close box", "Cancel"}) {
    SCOPED_TRACE(way);
    ASSERT_TRUE(ShowEditor());
    EditDlg->EditX->setFocus();
    if (way[0] == 'E')
      QTest::keyClick(EditDlg->EditX, Qt::Key_Escape);
    else if (way[1] == 'l')
      EditDlg->close();
    else
      EditDlg->CancelBtn->click();
    EXPECT_FALSE(EditDlg->isVisible());
    EXPECT_EQ(EditDlg->result(), 2);
  }
  // None of the three ways ever asks for a file, unlike OK.
  EXPECT_TRUE(dialogs.SaveStarts.empty());
}

TEST_F(EditorLayout, FilteredFieldsRefuseLettersAndTheOthersTakeAnyText) {
  ASSERT_TRUE(ShowEditor());
  TEditDlg* d = EditDlg;
  const struct {
    TEdit* Field;
    bool Filtered;
  } cases[] = {{d->EditDT, true},         {d->EditA1, true},         {d->EditB1, true},
               {d->EditC1, true},         {d->EditD1, true},         {d->EditX, true},
               {d->EditY, true},          {d->EditZ, true},          {d->EditV, true},
               {d->EditU, true},          {d->EditW, true},          {d->EditF1, false},
               {d->EditA2, false},        {d->EditB2, false},        {d->EditC2, false},
               {d->EditD2, false},        {d->EditF2, false},        {d->EditFileName, false},
               {d->EditCal1Part1, false}, {d->EditCal4Part2, false}, {d->EditResult2, false}};
  for (const auto& c : cases) {
    // The trace shows the field's text as it was before `clear()`, for instance "0,01" for dt.
    SCOPED_TRACE(c.Field->Text());
    c.Field->setFocus();
    // Clearing first keeps the default text out of the typed result.
    c.Field->clear();
    QTest::keyClicks(c.Field, "1a,-.5 $x");
    // The typed input is "1a,-.5 $x". A filtered field keeps only the digits, the comma, the minus
    // and the dot, which gives "1,-.5". Any other field takes every key.
    EXPECT_EQ(c.Field->Text(), c.Filtered ? "1,-.5" : "1a,-.5 $x");
    QTest::keyClick(c.Field, Qt::Key_Backspace);
    // Backspace removes the last kept character in both cases: "1,-.5" becomes "1,-." and "1a,-.5
    // $x" becomes "1a,-.5 $".
    EXPECT_EQ(c.Field->Text(), c.Filtered ? "1,-." : "1a,-.5 $");
  }
}

}  // namespace

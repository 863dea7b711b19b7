// The parameter fields with their key filter and the time step read back, and the
// listing grid.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QHeaderView>
#include <QInputMethodEvent>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <string>

#include "model/Global.h"
#include "platform/Conversions.h"
#include "platform/Errors.h"
#include "support/FakeDialogs.h"
#include "support/FileFixtures.h"
#include "support/WindowTest.h"
#include "ui/Main.h"

namespace {

class Fields : public ::testing::Test {
 protected:
  // Writes a start file naming a set that does not exist in a fresh folder, then builds the
  // window; the assertion needs an active window because every read-back here is driven by focus
  // moving between controls.
  void SetUp() override {
    WriteStartFileContent(FreshFolder() + "/missing.tvx");
    CreateMainWindow();
    ASSERT_TRUE(ShowActive());
  }
  void TearDown() override {
    // DecimalSeparator is a global, so a test that switches to a comma locale would otherwise leak
    // it into the tests that follow.
    DecimalSeparator = '.';
    ResetSharedState();
  }
  // Types into a field, then moves the focus to the track bar, which leaves it.
  static void TypeAndLeave(TEdit* field, const char* keys) {
    field->setFocus();
    // Selecting all first makes the typed keys replace whatever the field held, not add to it.
    field->selectAll();
    // An empty key string cannot be typed, so Backspace deletes the selection instead and the
    // field is left empty; the empty case of the malformed-value test goes through this branch.
    if (*keys) QTest::keyClicks(field, keys);
    else QTest::keyClick(field, Qt::Key_Backspace);
    // Taking the focus away fires the field's exit handling, which is where the time step is read
    // back.
    MainForm->TrackBar->setFocus();
  }
  // Collects the messages the window would show; tests read them from Errors and never see a real
  // dialog.
  TFakeDialogs dialogs;
};

TEST(NumericKeyFilter, PassesDigitsBackspaceCommaMinusPointAndRefusesTheRest) {
  for (int code = 0; code < 256; ++code) {
    char key = static_cast<char>(code);
    // The filter changes the key in place: a key it refuses comes back as 27, and one it lets
    // through comes back unchanged.
    NumericKeyFilter(key);
    const bool passes = (code >= '0' && code <= '9') || code == 8 || code == ',' || code == '-' || code == '.';
    // Compared as unsigned char, because a plain char may be signed and codes 128 to 255 would
    // then read back as negative values.
    EXPECT_EQ(static_cast<unsigned char>(key), passes ? code : 27) << "code " << code;
  }
}

TEST_F(Fields, FilteredFieldsRefuseLettersAndTheOthersTakeThem) {
  struct {
    TEdit* Field;
    bool Filtered;
  } cases[] = {{MainForm->EditDT, true},  {MainForm->EditA1, true},  {MainForm->EditB1, true},
               {MainForm->EditC1, true},  {MainForm->EditD1, true},  {MainForm->EditF1, false},
               {MainForm->EditA2, false}, {MainForm->EditB2, false}, {MainForm->EditC2, false},
               {MainForm->EditD2, false}, {MainForm->EditF2, false}};
  for (const auto& c : cases) {
    c.Field->setFocus();
    c.Field->clear();
    // Typed into a filtered field, "1a.5,-x" loses only its letters, so the field reads "1.5,-";
    // an unfiltered field keeps all seven characters.
    QTest::keyClicks(c.Field, "1a.5,-x");
    EXPECT_EQ(c.Field->Text(), c.Filtered ? "1.5,-" : "1a.5,-x") << c.Field->objectName().toStdString();
  }
  // Backspace still deletes in a filtered field; order and count are not checked.
  QTest::keyClick(MainForm->EditDT, Qt::Key_Backspace);
  QTest::keyClicks(MainForm->EditDT, "--1.2.3");
  EXPECT_EQ(MainForm->EditDT->Text(), "1.5,--1.2.3");
}

// What an input method commits (a dead key's letter, say) is typed text too: a filtered
// field takes only the characters the filter lets through.
TEST_F(Fields, AnInputMethodsCharactersPassTheFilterToo) {
  for (TEdit* field : {MainForm->EditDT, MainForm->EditF2}) {
    const bool filtered = field == MainForm->EditDT;
    SCOPED_TRACE(filtered ? "filtered" : "not filtered");
    field->setFocus();
    // The field starts as "1" with the cursor at its end, so the committed text is appended after
    // it.
    field->SetText("1");
    field->end(false);
    // A preedit string is sent first, as during a composition; the commit event that follows
    // replaces it and is the only text that lands in the field.
    QInputMethodEvent composing(QString::fromUtf8("\xC2\xB4"), {});
    QApplication::sendEvent(field, &composing);
    QInputMethodEvent committed;
    committed.setCommitString(QString::fromUtf8("\xC3\xA9") + "5a,");
    QApplication::sendEvent(field, &committed);
    // The filter keeps only "5" and "," of the commit, giving "15,"; the unfiltered field takes
    // the non-ASCII character and the letter as well.
    EXPECT_EQ(field->text(), filtered ? QString("15,") : QString::fromUtf8("1\xC3\xA9") + "5a,");
  }
}

TEST_F(Fields, TypingOneAPointFiveAndLeavingSetsTheTimeStep) {
  // The filter drops the letter, so the field reads "1.5" and leaving it stores 1.5 in dt without
  // an error.
  TypeAndLeave(MainForm->EditDT, "1a.5");
  EXPECT_EQ(MainForm->EditDT->Text(), "1.5");
  EXPECT_EQ(dt, 1.5L);
  EXPECT_TRUE(dialogs.Errors.empty());
}

TEST_F(Fields, TimeStepUnderACommaLocale) {
  DecimalSeparator = ',';
  TypeAndLeave(MainForm->EditDT, "0,002");
  EXPECT_EQ(dt, 0.002L);
  EXPECT_TRUE(dialogs.Errors.empty());
  // Under a comma separator a point is malformed: the error is shown, dt keeps 0.002, and the
  // field keeps the refused text rather than being refilled.
  TypeAndLeave(MainForm->EditDT, "0.003");
  ASSERT_EQ(dialogs.Errors.size(), 1u);
  EXPECT_EQ(dialogs.Errors[0], "'0.003' is not a valid floating point value.");
  EXPECT_EQ(dt, 0.002L);
  EXPECT_EQ(MainForm->EditDT->Text(), "0.003");
}

TEST_F(Fields, LeavingTheTimeStepEmptyOrMalformedKeepsTheOldValue) {
  // The minus sign passes the key filter, so "1-2" reaches the conversion and fails there, just as
  // the empty text does.
  const std::string texts[] = {"", "1-2"};
  for (const std::string& text : texts) {
    dialogs.Errors.clear();
    TypeAndLeave(MainForm->EditDT, text.c_str());
    ASSERT_EQ(dialogs.Errors.size(), 1u) << text;
    EXPECT_EQ(dialogs.Errors[0], "'" + text + "' is not a valid floating point value.");
    // 0.001 is the time step the window starts with in these tests; a refused value never
    // overwrites it.
    EXPECT_EQ(dt, 0.001L);
  }
}

TEST_F(Fields, OtherFieldsAreNeverReadBack) {
  const Extended f2 = F2;
  // EditF2 has no key filter and takes "abc", yet F2 is unchanged afterwards; only EditDT's exit
  // reads a value back.
  TypeAndLeave(MainForm->EditF2, "abc");
  TypeAndLeave(MainForm->Edit7, "99");
  TypeAndLeave(MainForm->FName, "typed");
  EXPECT_EQ(F2, f2);
  EXPECT_EQ(dt, 0.001L);
  EXPECT_TRUE(dialogs.Errors.empty());
  // Leaving the time step stores it and refills no field, its own included.
  TypeAndLeave(MainForm->EditDT, "0.0020");
  EXPECT_EQ(dt, 0.002L);
  EXPECT_EQ(MainForm->EditDT->Text(), "0.0020");
  EXPECT_EQ(MainForm->EditF2->Text(), "abc");
}

TEST_F(Fields, ClickOnASpeedButtonOrTheDrawingAreaDoesNotLeaveTheField) {
  MainForm->EditDT->setFocus();
  MainForm->EditDT->clear();
  QTest::keyClicks(MainForm->EditDT, "0.5");
  // DaoStop and the canvas take no focus, so neither click leaves the field and dt keeps 0.001.
  QTest::mouseClick(MainForm->DaoStop, Qt::LeftButton);
  QTest::mouseClick(MainForm->Canvas, Qt::LeftButton, {}, {50, 60});
  EXPECT_EQ(dt, 0.001L);
  EXPECT_EQ(QApplication::focusWidget(), MainForm->EditDT);
  // ShowList does take the focus; the click leaves the field and the typed 0.5 is stored.
  QTest::mouseClick(MainForm->ShowList, Qt::LeftButton);
  EXPECT_EQ(dt, 0.5L);
}

TEST_F(Fields, ClickOnAPageTabLeavesTheField) {
  QTabBar* tabs = MainForm->PageControl->tabBar();
  for (int tab : {0, 1}) {  // the page in front, then the other one
    SCOPED_TRACE(tab);
    MainForm->EditDT->setFocus();
    MainForm->EditDT->clear();
    QTest::keyClicks(MainForm->EditDT, tab == 0 ? "0.5" : "0.25");
    // Tab 0 is the page already in front, so this round shows that a click which changes no page
    // still moves the focus to PageControl and stores the value.
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(tab).center());
    EXPECT_EQ(dt, tab == 0 ? 0.5L : 0.25L);
    EXPECT_TRUE(MainForm->PageControl->hasFocus());
    EXPECT_EQ(MainForm->PageControl->currentIndex(), tab);
  }
  EXPECT_TRUE(dialogs.Errors.empty());
}

TEST_F(Fields, FillParameterFieldsShowsTheBlockInItsOrder) {
  Extended* block[11] = {&dt, &A1, &B1, &C1, &D1, &F1, &A2, &B2, &C2, &D2, &F2};
  TEdit* fields[11] = {MainForm->EditDT, MainForm->EditA1, MainForm->EditB1, MainForm->EditC1,
                       MainForm->EditD1, MainForm->EditF1, MainForm->EditA2, MainForm->EditB2,
                       MainForm->EditC2, MainForm->EditD2, MainForm->EditF2};
  // Each value is its index plus 0.25, so a field shown out of place reads a different number: dt
  // shows "0.25", A1 "1.25", and so on up to F2 at "10.25".
  for (int k = 0; k < 11; ++k) *block[k] = k + 0.25L;
  A2 = 1E-5L;
  FillParameterFields();
  // Expected texts are built with FloatToStr, so this checks only that each value lands in its
  // field; the two checks after it pin the actual format.
  for (int k = 0; k < 11; ++k) EXPECT_EQ(fields[k]->Text(), FloatToStr(*block[k])) << k;
  EXPECT_EQ(MainForm->EditA2->Text(), "1E-5");
  EXPECT_EQ(MainForm->EditDT->Text(), "0.25");
}

TEST_F(Fields, ListingShowsPositionsOrVelocitiesByDoubleClick) {
  // Only particles 1 to 4 are present. Cell takes column then row; row 0 holds the headers and
  // column 0 the particle numbers.
  for (int i = 1; i <= 60; ++i) Present[i] = i <= 4;
  X[2] = 0.212L;
  Y[2] = -0.212L;
  Z[2] = 0.0001L;
  Ux[2] = 0.00001L;
  Uy[2] = 0;
  Uz[2] = 0.123456789012345678L;
  FillListing();
  TStringGrid* grid = MainForm->DaonsTable;
  EXPECT_EQ(grid->Cell(0, 0), "");
  EXPECT_EQ(grid->Cell(1, 0), "X");
  EXPECT_EQ(grid->Cell(3, 0), "Z");
  EXPECT_EQ(grid->Cell(1, 2), "0.212");
  EXPECT_EQ(grid->Cell(2, 2), "-0.212");
  EXPECT_EQ(grid->Cell(3, 2), "0.0001");
  // Row 5 is an absent particle: its number is still shown, but its value cells stay empty.
  EXPECT_EQ(grid->Cell(0, 5), "5");
  EXPECT_EQ(grid->Cell(1, 5), "");
  EXPECT_EQ(grid->Cell(3, 60), "");

  // A double-click inside the cells switches the listing to velocities; ListVelocities goes from 0
  // to 1 and the headers and values are rewritten.
  QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, {40, 30});
  EXPECT_EQ(ListVelocities, 1);
  EXPECT_EQ(grid->Cell(1, 0), "u(x)");
  EXPECT_EQ(grid->Cell(2, 0), "u(y)");
  EXPECT_EQ(grid->Cell(3, 0), "u(z)");
  EXPECT_EQ(grid->Cell(1, 2), "1E-5");
  EXPECT_EQ(grid->Cell(2, 2), "0");
  // The velocity is shown to 15 significant digits, so 0.123456789012345678 rounds to
  // "0.123456789012346".
  EXPECT_EQ(grid->Cell(3, 2), "0.123456789012346");
  EXPECT_EQ(grid->Cell(0, 0), "");

  // Calling the handler directly switches back to positions, the same as a second double-click.
  MainForm->DaonsTableDblClick();
  EXPECT_EQ(ListVelocities, 0);
  EXPECT_EQ(grid->Cell(1, 0), "X");
  EXPECT_EQ(grid->Cell(1, 2), "0.212");
}

TEST_F(Fields, EveryPartOfTheGridTakesTheDoubleClickOnceAndTheCornerSelectsNothing) {
  TStringGrid* grid = MainForm->DaonsTable;
  // The corner widget is a button that QTableView places between its two headers; it is found as
  // the grid's QAbstractButton child.
  QWidget* corner = grid->findChild<QAbstractButton*>();
  ASSERT_NE(corner, nullptr);
  const struct {
    const char* Part;
    QWidget* Widget;
    QPoint At;
  } parts[] = {{"cell", grid->viewport(), {40, 30}},
               {"right of the last column", grid->viewport(), {250, 30}},
               {"fixed row", grid->horizontalHeader()->viewport(), {30, 8}},
               {"fixed column", grid->verticalHeader()->viewport(), {20, 30}},
               {"corner", corner, {5, 5}}};
  for (const auto& p : parts) {
    // The value before each click is kept, so every part must switch the listing once more,
    // whatever state the previous part left it in.
    const uint8_t before = ListVelocities;
    QTest::mouseDClick(p.Widget, Qt::LeftButton, {}, p.At);
    EXPECT_NE(ListVelocities, before) << p.Part;
    EXPECT_EQ(grid->Cell(1, 0), ListVelocities ? "u(x)" : "X") << p.Part;
  }
  grid->clearSelection();
  // A click on the corner button of a QTableView normally selects every cell; here the selection
  // must stay empty.
  QTest::mouseClick(corner, Qt::LeftButton);
  EXPECT_TRUE(grid->selectedItems().isEmpty());
}

TEST_F(Fields, ListingUsesTheLocalesSeparator) {
  DecimalSeparator = ',';
  Present[1] = 1;
  X[1] = 0.212L;
  FillListing();
  // Row 1 shows particle 1, and the global separator is used in place of the point, giving
  // "0,212".
  EXPECT_EQ(MainForm->DaonsTable->Cell(1, 1), "0,212");
}

TEST_F(Fields, GridRowsBeyondTheDataReadEmptyAndNegativeRowsRaise) {
  EXPECT_EQ(MainForm->DaonsTable->Cell(1, 61), "");
  EXPECT_EQ(MainForm->DaonsTable->Cell(1, 400), "");
  // Rows past the 60 shown, even far past them, read as empty text; only a negative row throws.
  EXPECT_THROW(MainForm->DaonsTable->Cell(1, -1), Exception);
}

}  // namespace

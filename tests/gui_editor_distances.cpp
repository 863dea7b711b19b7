// The value editor's four distance calculators: the distance between two rows of the
// table as it shows them, the slot-number and cell conversions with their failures,
// the resets, and texts that last between showings.
#include <gtest/gtest.h>

#include <QTest>
#include <string>
#include <vector>

#include "editor/Edit.h"
#include "model/Global.h"
#include "platform/Conversions.h"
#include "platform/qt/StringGrid.h"
#include "support/EditorTest.h"
#include "support/FakeDialogs.h"
#include "support/FileFixtures.h"
#include "support/WindowTest.h"

namespace {

// Marks slot i present and sets its place, leaving its velocities as they are.
void PutSlot(int i, Extended x, Extended y, Extended z) {
  Present[i] = 1;
  X[i] = x;
  Y[i] = y;
  Z[i] = z;
}

class Distances : public ::testing::Test {
 protected:
  void SetUp() override {
    CreateWindows(FreshFolder());
    // Every slot is cleared first, so only slots 1, 2 and 26 are present.
    for (int i = 1; i <= MaxParticles; ++i) Present[i] = 0;
    PutSlot(1, 0, 0, 0);
    // Slot 1 at the origin and slot 2 at (1, 1, 0) are √2 ≈ 1.4142135623731 apart. Slot 26 at (3,
    // 4, 0) is 5 from the origin.
    PutSlot(2, 1, 1, 0);
    PutSlot(26, 3, 4, 0);
    // Slot 2's velocity (3, 4, 0) makes the velocity distance from row 1 come out as 5 when
    // velocities are listed.
    Ux[2] = 3;
    Uy[2] = 4;
    // The editor is shown here so the table is filled before each test measures from it.
    ASSERT_TRUE(ShowEditor());
  }
  void TearDown() override { ResetSharedState(); }

  // Calculator 2 with two slot texts; its result field held "before".
  std::string Calculate(const char* first, const char* second) {
    // The result is preset to "before" so that a failed calculation can be seen to leave it
    // untouched.
    EditDlg->EditCal2Part1->SetText(first);
    EditDlg->EditCal2Part2->SetText(second);
    EditDlg->EditResult2->SetText("before");
    EditDlg->Calculate2->click();
    return EditDlg->EditResult2->Text();
  }

  TFakeDialogs dialogs;
};

// Slot texts accept a "$" or "0x" hex prefix, a sign and leading spaces, so "$1A" and "  +0x1a"
// both name slot 26. A trailing space, a decimal point, an empty text and values past the int
// range fail as integers. Hex texts can wrap to negative numbers, and negative rows raise the
// list-index error with that number. Rows above the table and absent slots read as empty cells,
// and row 0, the header, fails on its 'X' text.
TEST_F(Distances, DistanceOrTheErrorThatLeavesTheResultAlone) {
  const struct {
    const char* First;
    const char* Second;
    const char* Result;  // nullptr: the result keeps its text
    const char* Error;
  } cases[] = {
      {"1", "2", "1.4142135623731", nullptr},
      {"2", "1", "1.4142135623731", nullptr},
      {"2", "2", "0", nullptr},
      {"$1A", "1", "5", nullptr},  // slot 26
      {"  +0x1a", "1", "5", nullptr},
      {"0", "0", nullptr, "'X' is not a valid floating point value."},  // the design values
      {"1", "0", nullptr, "'X' is not a valid floating point value."},
      {"$FFFFFFFF", "1", nullptr, "List index out of bounds (-1)"},
      {"$80000000", "1", nullptr, "List index out of bounds (-2147483648)"},
      {"-3", "1", nullptr, "List index out of bounds (-3)"},
      {"1", "-2", nullptr, "List index out of bounds (-2)"},
      {"61", "1", nullptr, "'' is not a valid floating point value."},
      {"1", "4000", nullptr, "'' is not a valid floating point value."},
      {"5", "1", nullptr, "'' is not a valid floating point value."},  // an absent slot
      {"a", "b", nullptr, "'a' is not a valid integer value."},     // the first is read first
      // The first slot's cells are read before the second slot's number and cells.
      {"5", "b", nullptr, "'' is not a valid floating point value."},
      {"61", "0", nullptr, "'' is not a valid floating point value."},
      {"0", "-1", nullptr, "'X' is not a valid floating point value."},
      {"1", "2 ", nullptr, "'2 ' is not a valid integer value."},
      {"", "1", nullptr, "'' is not a valid integer value."},
      {"1.5", "1", nullptr, "'1.5' is not a valid integer value."},
      {"2147483648", "1", nullptr, "'2147483648' is not a valid integer value."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.First) + " to " + c.Second);
    // All cases share one dialog, so the errors are cleared for each.
    dialogs.Errors.clear();
    const std::string result = Calculate(c.First, c.Second);
    if (c.Result) {
      EXPECT_EQ(result, c.Result);
      EXPECT_TRUE(dialogs.Errors.empty());
    } else {
      EXPECT_EQ(result, "before");
      EXPECT_EQ(dialogs.Errors, std::vector<std::string>{c.Error});
    }
    // The slot text stays as typed after each attempt, and calculator 1's result, which starts at
    // "0", is never touched.
    EXPECT_EQ(EditDlg->EditCal2Part1->Text(), c.First);
    EXPECT_EQ(EditDlg->EditResult1->Text(), "0");  // the other calculators stay
  }
}

TEST_F(Distances, DesignValuesFailOnTheHeaderAndTheResultStaysZero) {
  // Calculator 1's texts as first shown lead to row 0, the header, so the press fails on 'X' and
  // the result stays "0".
  EditDlg->Calculate1->click();
  EXPECT_EQ(dialogs.Errors, std::vector<std::string>{"'X' is not a valid floating point value."});
  EXPECT_EQ(EditDlg->EditResult1->Text(), "0");
}

TEST_F(Distances, TooLargeADifferenceOverflows) {
  // Places of ±1e4000 need the long-double range, and the squared difference of 2e4000 overflows
  // and raises the error.
  PutSlot(3, 1e4000L, 0, 0);
  PutSlot(4, -1e4000L, 0, 0);
  // The table is refilled so the calculator, which reads the table, sees the new slots.
  FillTable();
  EXPECT_EQ(Calculate("3", "4"), "before");
  EXPECT_EQ(dialogs.Errors, std::vector<std::string>{"Floating point overflow."});
  dialogs.Errors.clear();
  EXPECT_EQ(Calculate("1", "2"), "1.4142135623731");  // no fault left behind
  EXPECT_TRUE(dialogs.Errors.empty());
}

TEST_F(Distances, ListedVelocitiesGiveTheVelocityDistance) {
  TStringGrid* table = EditDlg->DaonsTable;
  // The double click switches the table to velocities, and the calculator measures whatever the
  // table lists.
  QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, table->CellRect(1, 1).center());
  ASSERT_EQ(ShowVelocities, 1);
  EXPECT_EQ(Calculate("1", "2"), "5");
  // Row 0's header now reads "u(x)", which is the text that fails.
  EXPECT_EQ(Calculate("0", "1"), "before");
  EXPECT_EQ(dialogs.Errors, std::vector<std::string>{"'u(x)' is not a valid floating point value."});
  QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, table->CellRect(1, 1).center());
  EXPECT_EQ(Calculate("1", "2"), "1.4142135623731");
}

TEST_F(Distances, MeasuresTheSubmittedPlaceAndNotTheTypedOne) {
  ClickCell(EditDlg->DaonsTable, 1, 2);
  Settle();
  EditDlg->EditX->SetText("4");
  // The calculator reads the table, which changes only on Submit, so the typed 4 is ignored until
  // then.
  EXPECT_EQ(Calculate("1", "2"), "1.4142135623731");
  EditDlg->Submit->click();  // (4, 1, 0)
  // After Submit slot 2 is at (4, 1, 0): √(16 + 1 + 0) = √17 ≈ 4.12310562561766.
  EXPECT_EQ(Calculate("1", "2"), "4.12310562561766");
  EditDlg->EditX->SetText("100");
  EXPECT_EQ(Calculate("1", "2"), "4.12310562561766");
}

TEST_F(Distances, ResetTouchesOnlyItsOwnCalculator) {
  TEditDlg* d = EditDlg;
  TEdit* fields[4][3] = {{d->EditCal1Part1, d->EditCal1Part2, d->EditResult1},
                         {d->EditCal2Part1, d->EditCal2Part2, d->EditResult2},
                         {d->EditCal3Part1, d->EditCal3Part2, d->EditResult3},
                         {d->EditCal4Part1, d->EditCal4Part2, d->EditResult4}};
  TButton* resets[] = {d->Reset1, d->Reset2, d->Reset3, d->Reset4};
  for (int n = 0; n < 4; ++n) {
    SCOPED_TRACE(n + 1);
    for (int m = 0; m < 4; ++m)
      for (int k = 0; k < 3; ++k) fields[m][k]->SetText("t" + std::to_string(m) + std::to_string(k));
    // A reset sets its own three fields to "0".
    resets[n]->click();
    for (int m = 0; m < 4; ++m)
      for (int k = 0; k < 3; ++k)
        EXPECT_EQ(fields[m][k]->Text(), m == n ? "0" : "t" + std::to_string(m) + std::to_string(k));
  }
}

TEST_F(Distances, EachCalculatorWorksOnItsOwnFields) {
  TEditDlg* d = EditDlg;
  const struct {
    TEdit *First, *Second, *Result;
    TButton* Calculate;
  } calculators[] = {{d->EditCal1Part1, d->EditCal1Part2, d->EditResult1, d->Calculate1},
                     {d->EditCal2Part1, d->EditCal2Part2, d->EditResult2, d->Calculate2},
                     {d->EditCal3Part1, d->EditCal3Part2, d->EditResult3, d->Calculate3},
                     {d->EditCal4Part1, d->EditCal4Part2, d->EditResult4, d->Calculate4}};
  // Calculator 3 measures slot 1 to itself, giving 0. The others give √2 or 5 from the slots set
  // up above.
  const char* const seconds[] = {"2", "26", "1", "2"};
  const char* const expected[] = {"1.4142135623731", "5", "0", "1.4142135623731"};
  for (int n = 0; n < 4; ++n) {
    calculators[n].First->SetText("1");
    calculators[n].Second->SetText(seconds[n]);
  }
  // All texts are set before any press, so a calculator reading another calculator's fields would
  // give a wrong result.
  for (int n = 0; n < 4; ++n) calculators[n].Calculate->click();
  for (int n = 0; n < 4; ++n) EXPECT_EQ(calculators[n].Result->Text(), expected[n]) << n + 1;
  EXPECT_TRUE(dialogs.Errors.empty());
}

TEST_F(Distances, TextsSurviveTheReloadAndAClosingAndReopening) {
  TEditDlg* d = EditDlg;
  d->EditCal1Part1->SetText("1");
  d->EditCal1Part2->SetText("26");
  d->Calculate1->click();
  d->EditCal4Part1->SetText("any text");
  ClickCell(d->DaonsTable, 1, 3);  // a new caption: the repaint reload
  Settle();
  ASSERT_EQ(d->NumberOfTaon->text(), "3");
  // Cancel closes the editor, and the reopening must keep the calculator texts and results.
  d->CancelBtn->click();
  ASSERT_TRUE(ShowEditor());
  EXPECT_EQ(d->EditCal1Part1->Text(), "1");
  EXPECT_EQ(d->EditCal1Part2->Text(), "26");
  // 5 is the distance from slot 1 to slot 26, computed before the editor closed.
  EXPECT_EQ(d->EditResult1->Text(), "5");
  EXPECT_EQ(d->EditCal4Part1->Text(), "any text");
}

}  // namespace

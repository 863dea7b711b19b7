// The value editor's values and commands: the table and the particle fields from the
// state, the repaint reload and what it discards, "&Yes", OK and "Save As" with their
// failures, Cancel, and File > New on the editor's result, also during a run.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "editor/Edit.h"
#include "model/Global.h"
#include "platform/Conversions.h"
#include "platform/Files.h"
#include "platform/qt/StringGrid.h"
#include "support/EditorTest.h"
#include "support/FakeDialogs.h"
#include "support/FileFixtures.h"
#include "support/WindowTest.h"
#include "ui/Main.h"

namespace {

// Copies exactly ten bytes from the offset into a zeroed Extended, so any bytes the type has
// beyond ten stay zero. The offset plus ten must lie inside the string; the callers first assert
// the 3776-byte record size.
Extended FieldOf(const std::string& bytes, int offset) {
  Extended v = 0;
  std::memcpy(&v, bytes.data() + offset, 10);
  return v;
}

// The buffers that only OK and the engine bring up to date, as raw bytes.
std::string BufferBytes() {
  // The nine arrays are appended in a fixed order, so snapshots taken before and after a command
  // compare equal only if no buffer element changed.
  std::string bytes;
  // Each array is read from index 1 for MaxParticles elements, so slot 0 is left out of the
  // comparison.
  for (const TParticleArray* a : {&NewX, &NewY, &NewZ, &NewUx, &NewUy, &NewUz, &ViewX, &ViewY, &ViewZ})
    bytes.append(reinterpret_cast<const char*>(&(*a)[1]), sizeof(Extended) * MaxParticles);
  return bytes;
}

// Selecting all before the key clicks makes the typed text replace the field's old text instead of
// adding to it. An assertion failure here ends only this helper, and the calling test goes on.
void Type(TEdit* field, const char* text) {
  field->setFocus();
  field->selectAll();
  QTest::keyClicks(field, text);
  ASSERT_EQ(field->Text(), text);
}

class Editor : public ::testing::Test {
 protected:
  // The write fault is cleared before the windows are created, so a fault left by an earlier
  // failure cannot reach this test's setup.
  void SetUp() override {
    SetWriteFaultForTesting(0);
    Folder = FreshFolder();
    CreateWindows(Folder);
    // The easy square in slots 1 to 4, with velocities; slot 5 absent but holding values.
    for (int i = 1; i <= 4; ++i) {
      // Slot i gets velocity (i/10, -i, 0.5), so slot 1, the first slot shown, reads "0.1", "-1"
      // and "0.5" in the editor.
      Ux[i] = i / Extended(10);
      Uy[i] = -i;
      Uz[i] = 0.5L;
    }
    // Slot 5 keeps a place and an x velocity while marked absent. The tests can then tell its
    // empty table cells from its fields, which still show these values.
    X[5] = 7;
    Y[5] = 8;
    Z[5] = 9;
    Ux[5] = -1;
    Present[5] = 0;
    A1 = 1.25L;
    dt = 0.002L;
  }
  void TearDown() override {
    // Cleared again here because a test that arms the fault can fail before it disarms it.
    SetWriteFaultForTesting(0);
    ResetSharedState();
  }
  std::string InFolder(const char* name) const { return Folder + "/" + name; }
  TStringGrid* Table() const { return EditDlg->DaonsTable; }
  // The four cells of one table row: the slot number, then X, Y and Z or the three velocities, as
  // the header row shows.
  std::vector<std::string> Row(int row) const {
    return {Table()->Cell(0, row), Table()->Cell(1, row), Table()->Cell(2, row), Table()->Cell(3, row)};
  }

  std::string Folder;
  TFakeDialogs dialogs;
};

TEST_F(Editor, FirstShowingLoadsEveryFieldFromTheState) {
  ASSERT_TRUE(ShowEditor());
  TEditDlg* d = EditDlg;
  EXPECT_EQ(d->EditFileName->Text(), CurrentFileName);
  // The editor opens on row 1, so every particle field shows slot 1.
  EXPECT_EQ(d->NumberOfTaon->text(), "1");
  EXPECT_EQ(d->EditX->Text(), FloatToStr(X[1]));
  EXPECT_EQ(d->EditZ->Text(), FloatToStr(Z[1]));
  EXPECT_EQ(d->EditV->Text(), "0.1");
  EXPECT_EQ(d->EditU->Text(), "-1");
  EXPECT_EQ(d->EditW->Text(), "0.5");
  EXPECT_TRUE(d->DaoTrue->isChecked());
  EXPECT_EQ(d->EditDT->Text(), "0.002");
  EXPECT_EQ(d->EditA1->Text(), "1.25");
  EXPECT_EQ(d->EditB1->Text(), "2.718");
  EXPECT_EQ(d->EditF2->Text(), "20");
  EXPECT_EQ(Row(2), (std::vector<std::string>{"2", FloatToStr(X[2]), FloatToStr(Y[2]), FloatToStr(Z[2])}));
  // A slot that is not present shows only its number, and its three value cells stay empty.
  EXPECT_EQ(Row(60), (std::vector<std::string>{"60", "", "", ""}));
  EXPECT_EQ(Table()->Row(), 1);
}

TEST_F(Editor, HeaderRowFollowsTheDisplayModeAndTheDoubleClick) {
  const struct {
    const char* Mode;
    int DoubleClicks;
    std::vector<std::string> Header;
  } cases[] = {
      {"Taoscope", 0, {"Taons", "X", "Y", "Z"}},
      {"Gravoscope", 0, {"Gravons", "X", "Y", "Z"}},
      {"Gravoscope", 1, {"Velo", "u(x)", "u(y)", "u(z)"}},
      {"Taoscope", 1, {"Velo", "u(x)", "u(y)", "u(z)"}},
      {"Taoscope", 2, {"Taons", "X", "Y", "Z"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.Mode) + " after " + std::to_string(c.DoubleClicks) + " double clicks");
    // Reset for each case, because a case with an odd count leaves the table listing velocities.
    ShowVelocities = 0;
    (c.Mode[0] == 'T' ? MainForm->Taoscope : MainForm->Gravoscope)->click();
    ASSERT_TRUE(ShowEditor());
    // Each double click on a body cell switches the listing between places and velocities, so an
    // even count returns to places.
    for (int k = 0; k < c.DoubleClicks; ++k)
      QTest::mouseDClick(Table()->viewport(), Qt::LeftButton, {}, Table()->CellRect(2, 3).center());
    EXPECT_EQ(Row(0), c.Header);
    const bool velocities = c.DoubleClicks % 2 == 1;
    // Column 1 of row 2 shows Ux[2] while velocities are listed, and X[2] otherwise.
    EXPECT_EQ(Table()->Cell(1, 2), FloatToStr(velocities ? Ux[2] : X[2]));
    // The mode lasts between showings and does not follow the main window's listing.
    EditDlg->done(2);
    MainForm->DaonsTableDblClick();
    ASSERT_TRUE(ShowEditor());
    EXPECT_EQ(Row(0), c.Header);
    EditDlg->done(2);
  }
}

TEST_F(Editor, AbsentSlotShowsEmptyCellsAndItsValuesInTheFields) {
  ASSERT_TRUE(ShowEditor());
  EXPECT_EQ(Row(5), (std::vector<std::string>{"5", "", "", ""}));
  // The click makes row 5 current. Settle lets the reload started by the new row run before the
  // fields are read.
  ClickCell(Table(), 1, 5);
  Settle();
  EXPECT_EQ(EditDlg->NumberOfTaon->text(), "5");
  EXPECT_EQ(EditDlg->EditX->Text(), "7");
  EXPECT_EQ(EditDlg->EditZ->Text(), "9");
  EXPECT_EQ(EditDlg->EditV->Text(), "-1");
  // The check box follows Present[5], which SetUp set to 0.
  EXPECT_FALSE(EditDlg->DaoTrue->isChecked());
}

TEST_F(Editor, CurrentRowLastsBetweenShowings) {
  ASSERT_TRUE(ShowEditor());
  ClickCell(Table(), 2, 3);
  EditDlg->done(2);
  // Changed while the editor is closed, so the next showing must read the state again instead of
  // keeping the old text.
  X[3] = 0.75L;
  ASSERT_TRUE(ShowEditor());
  EXPECT_EQ(Table()->Row(), 3);
  EXPECT_EQ(EditDlg->NumberOfTaon->text(), "3");
  EXPECT_EQ(EditDlg->EditX->Text(), "0.75");
}

TEST_F(Editor, ClickingAnotherRowDiscardsUnsubmittedTextAndReloadsOnce) {
  ASSERT_TRUE(ShowEditor());
  TEditDlg* d = EditDlg;
  Type(d->EditX, "5");
  Type(d->EditA1, "9");
  Type(d->EditF2, "abc");
  Type(d->EditFileName, "typed");
  // Every typed field is unsubmitted text, including the parameters and the file name, and the
  // reload after the row change throws it all away.
  ClickCell(Table(), 1, 3);
  Settle();
  // The new caption repainted the surface: every field is the state's again.
  EXPECT_EQ(d->NumberOfTaon->text(), "3");
  EXPECT_EQ(d->EditX->Text(), FloatToStr(X[3]));
  EXPECT_EQ(d->EditA1->Text(), "1.25");
  EXPECT_EQ(d->EditF2->Text(), "20");
  EXPECT_EQ(d->EditFileName->Text(), CurrentFileName);
  ClickCell(Table(), 1, 1);
  Settle();
  EXPECT_EQ(d->EditX->Text(), FloatToStr(X[1]));
  // Nothing was submitted, so slot 1 still equals its buffer.
  EXPECT_EQ(X[1], NewX[1]);

  // The reload ends there: what is typed now stays.
  Type(d->EditFileName, "typed again");
  Type(d->EditA1, "8");
  Settle();
  // The wait gives any late repaint time to run, and the typed text must still be there after it.
  QTest::qWait(50);
  EXPECT_EQ(d->EditFileName->Text(), "typed again");
  EXPECT_EQ(d->EditA1->Text(), "8");
}

TEST_F(Editor, PressInTheCurrentRowReplacesTheTypedParticleText) {
  ASSERT_TRUE(ShowEditor());
  Type(EditDlg->EditY, "4");
  Type(EditDlg->EditA1, "9");
  ClickCell(Table(), 3, 1);  // the row already current: no new caption
  Settle();
  // The click reloads the particle fields from the state even though the row did not change.
  EXPECT_EQ(EditDlg->EditY->Text(), FloatToStr(Y[1]));
  EXPECT_EQ(EditDlg->EditA1->Text(), "9");  // no repaint, the parameters stay typed
}

TEST_F(Editor, TypingHoveringAndClickingKeepsWhatWasTyped) {
  ASSERT_TRUE(ShowEditor());
  TEditDlg* d = EditDlg;
  Type(d->EditX, "0.125");
  Type(d->EditA1, "3.5");
  // The mouse passes over the buttons, the check box and the labels: Qt repaints them
  // and the dialog's surface beneath them.
  for (QWidget* w : std::initializer_list<QWidget*>{d->OKBtn, d->Submit, d->DaoTrue, d->Saveas, d->Calculate2,
                                                    d->NumberOfTaon, d->Reset4, d->Submit}) {
    // Each move is settled on its own, so the repaint it causes runs before the next move.
    QTest::mouseMove(w);
    Settle();
  }
  EXPECT_EQ(d->EditX->Text(), "0.125");
  EXPECT_EQ(d->EditA1->Text(), "3.5");
  // Submit stores the typed place, while the parameters stay unapplied until Save As below.
  QTest::mouseClick(d->Submit, Qt::LeftButton);
  EXPECT_EQ(X[1], 0.125L);
  // The queued name answers the save dialog that Save As opens, and Save As applies the typed 3.5
  // to A1.
  dialogs.SaveAnswers.push_back(InFolder("kept.tvx"));
  QTest::mouseClick(d->Saveas, Qt::LeftButton);
  EXPECT_EQ(A1, 3.5L);
  EXPECT_TRUE(dialogs.Errors.empty());
}

TEST_F(Editor, YesStoresTheShownSlotAndRefillsTheTable) {
  ASSERT_TRUE(ShowEditor());
  // Row 2 is made current so that Submit stores into slot 2.
  ClickCell(Table(), 1, 2);
  Settle();
  // These snapshots of the buffers and of A1 show that Submit leaves both alone.
  const std::string buffers = BufferBytes();
  const Extended a1 = A1;
  TEditDlg* d = EditDlg;
  Type(d->EditX, "0.5");
  Type(d->EditY, "-1.5");
  Type(d->EditZ, "2");
  Type(d->EditV, "3");
  Type(d->EditU, "4");
  Type(d->EditW, "0.00001");
  Type(d->EditA1, "9");
  d->Submit->click();
  EXPECT_TRUE(dialogs.Errors.empty());
  EXPECT_EQ(X[2], 0.5L);
  EXPECT_EQ(Y[2], -1.5L);
  EXPECT_EQ(Z[2], 2);
  EXPECT_EQ(Ux[2], 3);
  EXPECT_EQ(Uy[2], 4);
  EXPECT_EQ(Uz[2], 1E-5L);
  EXPECT_EQ(Row(2), (std::vector<std::string>{"2", "0.5", "-1.5", "2"}));
  // Nothing else: the parameters, the buffers, the names stay; the dialog stays open.
  EXPECT_EQ(A1, a1);
  EXPECT_EQ(BufferBytes(), buffers);
  EXPECT_TRUE(d->isVisible());
  // A result of 0 means neither OK nor Cancel has finished the dialog.
  EXPECT_EQ(d->result(), 0);
  // Submit opened no save dialog.
  EXPECT_TRUE(dialogs.SaveStarts.empty());
}

TEST_F(Editor, YesWithAMalformedZStoresXAndYOnly) {
  ASSERT_TRUE(ShowEditor());
  TEditDlg* d = EditDlg;
  // The row's text before Submit, kept to show that the failing Submit does not refill it.
  const std::vector<std::string> row = Row(1);
  const Extended z = Z[1], ux = Ux[1];
  Type(d->EditX, "0.5");
  Type(d->EditY, "0.25");
  // The fields are read in the order X, Y, Z, velocities, box. "1-2" fails at Z, so X and Y are
  // stored but the velocity and the cleared box after it are not, which is why Ux[1] and
  // Present[1] keep their values.
  Type(d->EditZ, "1-2");
  Type(d->EditV, "6");
  d->DaoTrue->setChecked(false);
  d->Submit->click();
  EXPECT_EQ(dialogs.Errors, std::vector<std::string>{"'1-2' is not a valid floating point value."});
  EXPECT_EQ(X[1], 0.5L);
  EXPECT_EQ(Y[1], 0.25L);
  EXPECT_EQ(Z[1], z);
  EXPECT_EQ(Ux[1], ux);
  EXPECT_EQ(Present[1], 1);
  EXPECT_EQ(Row(1), row);  // not refilled
  EXPECT_TRUE(d->isVisible());
  // A click in the row, still the current one, refills the table with what was stored.
  ClickCell(Table(), 2, 1);
  Settle();
  EXPECT_EQ(Row(1), (std::vector<std::string>{"1", "0.5", "0.25", row[3]}));
  EXPECT_EQ(d->EditX->Text(), "0.5");
}

TEST_F(Editor, YesThenCancelLeavesTheBuffersAndTheDisplayPositions) {
  const std::string buffers = BufferBytes();
  // RunNew opens the editor through File > New, runs the body inside it and returns the dialog's
  // result: here 2, after Cancel.
  const int result = RunNew([this] {
    Type(EditDlg->EditX, "0.5");
    Type(EditDlg->EditV, "2");
    EditDlg->Submit->click();
    EditDlg->CancelBtn->click();
  });
  EXPECT_EQ(result, 2);
  EXPECT_EQ(X[1], 0.5L);
  EXPECT_EQ(Ux[1], 2);
  // Submit changed the state, but Cancel copied nothing into the buffers. NewX[1] still holds the
  // old place while X[1] holds 0.5.
  EXPECT_EQ(BufferBytes(), buffers);
  EXPECT_NE(NewX[1], X[1]);
  EXPECT_TRUE(dialogs.SaveStarts.empty());
}

TEST_F(Editor, YesWithTheBoxUncheckedEmptiesTheRowAndOKSavesTheSlotAbsent) {
  const std::string file = InFolder("three.tvx");
  dialogs.SaveAnswers.push_back(file);
  RunNew([this] {
    ClickCell(Table(), 1, 3);
    Settle();
    // Clearing the box and submitting marks slot 3 absent, so its row shows only the number.
    EditDlg->DaoTrue->setChecked(false);
    EditDlg->Submit->click();
    EXPECT_EQ(Row(3), (std::vector<std::string>{"3", "", "", ""}));
    EditDlg->OKBtn->click();
  });
  EXPECT_EQ(Present[3], 0);
  const std::string bytes = ReadBytes(file);
  // 3776 bytes is the size of one record, the same in every saving test.
  ASSERT_EQ(bytes.size(), 3776u);
  // There is one byte per slot, starting with slot 1. The zero bytes are slot 3, emptied by the
  // Submit, and slot 5, absent since SetUp.
  EXPECT_EQ(bytes.substr(RecordLayout::Present, 5), std::string("\1\1\0\1\0", 5));
}

TEST_F(Editor, OKWritesOneRecordTheStartFileAndTheBuffersOfPresentSlots) {
  const std::string file = InFolder("chosen.tvx");
  // Slot 5 is absent, so OK must leave these two values in its buffers.
  NewX[5] = 42;  // absent: keeps its buffers
  ViewY[5] = 43;
  dialogs.SaveAnswers.push_back(file);
  const int result = RunNew([this] {
    TEditDlg* d = EditDlg;
    // OK applies the parameters without a Submit, while the particle field needs Submit.
    Type(d->EditDT, "0.01");
    Type(d->EditA1, "2.5");
    Type(d->EditF2, "-3");
    Type(d->EditX, "0.75");
    d->Submit->click();
    Type(d->EditY, "6");  // not submitted: not saved
    d->OKBtn->click();
  });
  EXPECT_EQ(result, 1);
  EXPECT_TRUE(dialogs.Errors.empty());
  EXPECT_EQ(dt, 0.01L);
  EXPECT_EQ(A1, 2.5L);
  EXPECT_EQ(F2, -3);
  EXPECT_EQ(X[1], 0.75L);

  const std::string bytes = ReadBytes(file);
  ASSERT_EQ(bytes.size(), 3776u);
  // Each parameter takes ten bytes: dt is at offset 0, A1 at 10, and F2 at 100 as the eleventh
  // field.
  EXPECT_EQ(FieldOf(bytes, RecordLayout::Parameters), 0.01L);
  EXPECT_EQ(FieldOf(bytes, RecordLayout::Parameters + 10), 2.5L);
  EXPECT_EQ(FieldOf(bytes, RecordLayout::Parameters + 100), -3);
  EXPECT_EQ(FieldOf(bytes, RecordLayout::X), 0.75L);
  EXPECT_EQ(FieldOf(bytes, RecordLayout::Y), Y[1]);
  EXPECT_NE(Y[1], 6);
  // The chosen file is the only entry, so the save left no other file behind.
  EXPECT_EQ(FolderEntries(Folder), std::vector<std::string>{"chosen.tvx"});

  EXPECT_EQ(CurrentFileName, file);
  EXPECT_EQ(LastFileName, file);
  EXPECT_EQ(ReadBytes(StartFilePath()), file);  // the full name, no line break
  // For each present slot, OK copies the place into both the New and the View buffers and the
  // velocity into the New buffers.
  for (int i = 1; i <= 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(NewX[i], X[i]);
    EXPECT_EQ(ViewX[i], X[i]);
    EXPECT_EQ(NewY[i], Y[i]);
    EXPECT_EQ(ViewY[i], Y[i]);
    EXPECT_EQ(NewZ[i], Z[i]);
    EXPECT_EQ(ViewZ[i], Z[i]);
    EXPECT_EQ(NewUx[i], Ux[i]);
    EXPECT_EQ(NewUy[i], Uy[i]);
    EXPECT_EQ(NewUz[i], Uz[i]);
  }
  EXPECT_EQ(NewX[5], 42);
  EXPECT_EQ(ViewY[5], 43);

  // The main window took the result: particle view, the name, the count, its fields.
  EXPECT_EQ(ImageMode, 0);
  EXPECT_EQ(MainForm->FName->Text(), file);
  EXPECT_EQ(StepCount, 0);
  EXPECT_EQ(MainForm->LTime->text(), "0");
  EXPECT_EQ(MainForm->EditA1->Text(), "2.5");
  EXPECT_EQ(MainForm->EditDT->Text(), "0.01");
  EXPECT_EQ(MainForm->DaonsTable->Cell(1, 1), "0.75");
}

TEST_F(Editor, OKAndSaveAsShareTheSaveDialogWithItsLastName) {
  const std::string copy = InFolder("copy.tvx");
  // The first answer goes to Save As. The second, empty answer cancels the dialog that OK opens.
  dialogs.SaveAnswers = {copy, std::nullopt};
  RunNew([] {
    EditDlg->Saveas->click();
    EditDlg->OKBtn->click();
  });
  // The first opening starts with an empty name, the second with the name that Save As chose.
  EXPECT_EQ(dialogs.SaveStarts, (std::vector<std::string>{"", copy}));
}

TEST_F(Editor, OKWithTheSaveDialogCancelledAppliesNothingAndStillReturnsOK) {
  MainForm->Spiral1->trigger();  // image mode: OK brings the particle view back
  const std::string start = ReadBytes(StartFilePath());
  const std::string name = CurrentFileName;
  const std::string buffers = BufferBytes();
  const Extended a1 = A1;
  dialogs.SaveAnswers.push_back(std::nullopt);
  const int result = RunNew([] {
    Type(EditDlg->EditA1, "7");
    EditDlg->OKBtn->click();
  });
  // OK returns 1 even though its save dialog was cancelled.
  EXPECT_EQ(result, 1);
  EXPECT_EQ(dialogs.SaveStarts.size(), 1u);
  // Nothing was applied or written, yet the view mode was still set back to particles, as the
  // ImageMode check below shows.
  EXPECT_EQ(A1, a1);
  EXPECT_EQ(CurrentFileName, name);
  EXPECT_EQ(ReadBytes(StartFilePath()), start);
  EXPECT_EQ(BufferBytes(), buffers);
  EXPECT_TRUE(FolderEntries(Folder).empty());
  EXPECT_TRUE(dialogs.Errors.empty());
  EXPECT_EQ(ImageMode, 0);
  // The main window's field still shows the old A1, since nothing was applied.
  EXPECT_EQ(MainForm->EditA1->Text(), "1.25");
}

TEST_F(Editor, OKWithAMalformedParameterAppliesTheOnesBeforeItAndStillReturnsOK) {
  dialogs.SaveAnswers.push_back(InFolder("never.tvx"));
  const std::string name = CurrentFileName;
  const int result = RunNew([] {
    Type(EditDlg->EditA1, "2");
    Type(EditDlg->EditF1, "four");
    Type(EditDlg->EditA2, "5");
    EditDlg->OKBtn->click();
  });
  EXPECT_EQ(result, 1);
  EXPECT_EQ(dialogs.Errors, std::vector<std::string>{"'four' is not a valid floating point value."});
  // The parameters are read in order and stop at the first malformed one. A1, before it, is
  // applied, while F1 itself and A2 after it keep 20 and 1.
  EXPECT_EQ(A1, 2);
  EXPECT_EQ(F1, 20);
  EXPECT_EQ(A2, 1);
  // The failure ends OK before any file is written or any name changes, and the result is still 1.
  EXPECT_TRUE(FolderEntries(Folder).empty());
  EXPECT_EQ(CurrentFileName, name);
}

TEST_F(Editor, SaveAsAppliesTheParametersAndWritesACopyOverAnyOldFile) {
  ASSERT_TRUE(ShowEditor());
  const std::string copy = InFolder("copy.tvx");
  const std::string name = CurrentFileName, last = LastFileName;
  const std::string start = ReadBytes(StartFilePath());
  const std::string buffers = BufferBytes();
  Type(EditDlg->EditB2, "0.5");
  Type(EditDlg->EditX, "3");  // not submitted
  // An existing file at the chosen name is replaced without a question.
  WriteBytes(copy, "older content");  // replaced without a question
  dialogs.SaveAnswers.push_back(copy);
  EditDlg->Saveas->click();
  EXPECT_TRUE(dialogs.Errors.empty());
  EXPECT_EQ(B2, 0.5L);
  const std::string bytes = ReadBytes(copy);
  ASSERT_EQ(bytes.size(), 3776u);
  // B2 sits at offset 70, the eighth ten-byte field.
  EXPECT_EQ(FieldOf(bytes, RecordLayout::Parameters + 70), 0.5L);
  // The record holds the stored X[1], not the unsubmitted "3".
  EXPECT_EQ(FieldOf(bytes, RecordLayout::X), X[1]);
  // Save As writes only the copy. The current and last names, the start file and the buffers stay
  // as they were.
  EXPECT_EQ(CurrentFileName, name);
  EXPECT_EQ(LastFileName, last);
  EXPECT_EQ(ReadBytes(StartFilePath()), start);
  EXPECT_EQ(BufferBytes(), buffers);
  EXPECT_TRUE(EditDlg->isVisible());
  EXPECT_EQ(EditDlg->result(), 0);
  // The copy's name shows until the next repaint.
  EXPECT_EQ(EditDlg->EditFileName->Text(), copy);
  Settle();
  EXPECT_EQ(EditDlg->EditFileName->Text(), copy);
  // Clicking another row repaints the dialog, which puts the current file name back.
  ClickCell(Table(), 1, 2);
  Settle();
  EXPECT_EQ(EditDlg->EditFileName->Text(), name);
  // Cancel keeps the applied parameters; the main window's fields still show the old.
  EditDlg->CancelBtn->click();
  EXPECT_EQ(B2, 0.5L);
  EXPECT_EQ(MainForm->EditB2->Text(), "2.718");
}

TEST_F(Editor, SaveAsWithAMalformedParameterShowsTheNameAndAppliesTheOnesBeforeIt) {
  ASSERT_TRUE(ShowEditor());
  const std::string copy = InFolder("copy.tvx");
  const Extended c2 = C2, d2 = D2;
  Type(EditDlg->EditB1, "3");
  Type(EditDlg->EditC2, "1..5");
  Type(EditDlg->EditD2, "7");
  dialogs.SaveAnswers.push_back(copy);
  EditDlg->Saveas->click();
  EXPECT_EQ(dialogs.Errors, std::vector<std::string>{"'1..5' is not a valid floating point value."});
  // B1, before the malformed C2, is applied, while C2 and D2 after it keep their values.
  EXPECT_EQ(B1, 3);
  EXPECT_EQ(C2, c2);
  EXPECT_EQ(D2, d2);
  EXPECT_EQ(EditDlg->EditFileName->Text(), copy);  // put there before the fields are read
  // The failure stops Save As before it writes anything, and the dialog stays open.
  EXPECT_TRUE(FolderEntries(Folder).empty());
  EXPECT_TRUE(EditDlg->isVisible());
  EXPECT_EQ(EditDlg->result(), 0);
}

TEST_F(Editor, SaveAsCancelledDoesNothing) {
  ASSERT_TRUE(ShowEditor());
  Type(EditDlg->EditB2, "0.5");
  EditDlg->Saveas->click();
  EXPECT_EQ(dialogs.SaveStarts.size(), 1u);
  // No answer was queued for the save dialog. B2 keeps 2.718, so the typed 0.5 was not applied and
  // nothing was written.
  EXPECT_EQ(B2, 2.718L);
  EXPECT_EQ(EditDlg->EditFileName->Text(), CurrentFileName);
  EXPECT_TRUE(FolderEntries(Folder).empty());
}

// A file that was there before a failed write stays byte for byte, and the platform's
// error shows; each command then goes on as after its other failures.
TEST_F(Editor, FailedWriteKeepsTheOldFileThroughOKAndSaveAs) {
  const std::string file = InFolder("old.tvx");
  // A full-size record of one repeated byte, so any partial overwrite of the old file would show
  // in the comparison.
  const std::string old = std::string(3776, '\x5A');
  for (const char* command : {"OK", "Save As"}) {
    SCOPED_TRACE(command);
    // OK runs first and Save As second, and each starts from a freshly written old file.
    const bool ok = command[0] == 'O';
    WriteBytes(file, old);
    const std::string name = CurrentFileName, last = LastFileName;
    const std::string start = ReadBytes(StartFilePath());
    const std::string buffers = BufferBytes();
    dialogs.Errors.clear();
    dialogs.SaveAnswers.push_back(file);
    // The write fault is armed only around RunNew and disarmed right after, so the checks below
    // and the next round write normally.
    SetWriteFaultForTesting(101);
    const int result = RunNew([&] {
      // A different A1 for each command shows which command applied its parameters.
      Type(EditDlg->EditA1, ok ? "4" : "5");
      (ok ? EditDlg->OKBtn : EditDlg->Saveas)->click();
      // After the failure Save As keeps the editor open with the chosen name shown. The test
      // closes it with Cancel and expects result 2.
      if (!ok) {
        EXPECT_TRUE(EditDlg->isVisible());
        EXPECT_EQ(EditDlg->EditFileName->Text(), file);
        EditDlg->CancelBtn->click();
      }
    });
    SetWriteFaultForTesting(0);
    EXPECT_EQ(result, ok ? 1 : 2);
    EXPECT_EQ(dialogs.Errors, std::vector<std::string>{"Disk full."});
    // The failed write leaves the old file unchanged, byte for byte.
    EXPECT_EQ(ReadBytes(file), old);
    EXPECT_EQ(FolderEntries(Folder), std::vector<std::string>{"old.tvx"});  // no leftovers
    EXPECT_EQ(A1, ok ? 4 : 5);  // the parameters were applied
    EXPECT_EQ(CurrentFileName, name);
    EXPECT_EQ(LastFileName, last);
    EXPECT_EQ(ReadBytes(StartFilePath()), start);
    EXPECT_EQ(BufferBytes(), buffers);
  }
}

TEST_F(Editor, OKIntoAMissingFolderReportsItAndChangesNoName) {
  const std::string name = CurrentFileName, last = LastFileName;
  const std::string start = ReadBytes(StartFilePath());
  dialogs.SaveAnswers.push_back(InFolder("gone/set.tvx"));
  // OK still returns 1 after the failed save.
  EXPECT_EQ(RunNew([] { EditDlg->OKBtn->click(); }), 1);
  EXPECT_EQ(dialogs.Errors, std::vector<std::string>{"Invalid filename."});
  EXPECT_TRUE(FolderEntries(Folder).empty());
  EXPECT_EQ(CurrentFileName, name);
  EXPECT_EQ(LastFileName, last);
  EXPECT_EQ(ReadBytes(StartFilePath()), start);
  // The main window's name field also keeps the old name.
  EXPECT_EQ(MainForm->FName->Text(), name);
}

TEST_F(Editor, OKWithAnUnwritableStartFileKeepsTheBuffers) {
  const std::string file = InFolder("chosen.tvx");
  std::filesystem::remove(StartFilePath());
  // A directory in the start file's place makes writing that file fail.
  std::filesystem::create_directory(StartFilePath());  // cannot be created as a file
  const std::string buffers = BufferBytes();
  dialogs.SaveAnswers.push_back(file);
  RunNew([] {
    Type(EditDlg->EditX, "0.5");
    EditDlg->Submit->click();
    EditDlg->OKBtn->click();
  });
  // Removed right after the run, so the directory does not outlive the test.
  std::filesystem::remove(StartFilePath());
  // The creation reports its own error, as the velocity reset's does.
  EXPECT_EQ(dialogs.Errors, std::vector<std::string>{"File access denied."});
  // The record was written and the names changed before the start file failed.
  EXPECT_EQ(ReadBytes(file).size(), 3776u);
  EXPECT_EQ(CurrentFileName, file);
  EXPECT_EQ(LastFileName, file);
  // The buffers keep their old values even though X[1] was submitted, so the start file failure
  // ends OK before the copy into the buffers.
  EXPECT_EQ(BufferBytes(), buffers);
  EXPECT_EQ(MainForm->FName->Text(), file);
}

TEST_F(Editor, NewDuringARunHoldsTheRunWhileTheTimerKeepsRedrawing) {
  ASSERT_TRUE(ShowActive());
  MainForm->ShowSpin->trigger();
  ASSERT_TRUE(Spin);
  int rounds = 0;
  int heldAt = -1;
  // Each round runs from a zero-delay timer inside the run that Go starts. Round 1 opens File >
  // New mid-run and schedules round 2, which stops the run.
  std::function<void()> round = [&] {
    ++rounds;
    if (rounds == 1) {
      const int result = RunNew([&] {
        // The step count when the editor opened. The run took one step before round 1 ran, hence
        // the expected 1.
        heldAt = StepCount;
        const QImage before = MainForm->Canvas->Picture;
        Teta += 0.7L;  // the next redraw shows the set turned
        // The wait lets the run's timer fire repeatedly: it must redraw the turned picture but
        // take no step.
        QTest::qWait(700);
        EXPECT_EQ(StepCount, heldAt);  // no step while the editor is open
        EXPECT_NE(MainForm->Canvas->Picture, before);
        EditDlg->CancelBtn->click();
      });
      EXPECT_EQ(result, 2);
      QTimer::singleShot(0, MainForm, round);
    } else {
      MainForm->Go->click();  // stop
    }
  };
  QTimer::singleShot(0, MainForm, round);
  // Go starts the run and returns only after round 2 stops it, so the checks below see the
  // finished run.
  MainForm->Go->click();
  EXPECT_EQ(rounds, 2);
  EXPECT_EQ(heldAt, 1);
  // The run took one more step after the editor closed, then round 2 stopped it.
  EXPECT_EQ(StepCount, 2);  // the run went on after the editor closed
  EXPECT_EQ(Stopped, 1);
}

}  // namespace

// The main window's file commands, the figure commands and the comment memo's save
// question, driven through the menus with the dialogs answered by the test.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "editor/Edit.h"
#include "model/Figures.h"
#include "model/Global.h"
#include "platform/Conversions.h"
#include "platform/Files.h"
#include "support/FakeDialogs.h"
#include "support/FileFixtures.h"
#include "support/WindowTest.h"
#include "ui/About.h"
#include "ui/Main.h"

namespace {

// The name the window takes when Taons finds an empty start file and builds the square; Save then
// writes a file of this name in the working directory.
const char* const SquareLabel = "This is a stabil structur of taons";

// Everything a load or a figure may change, as raw bytes.
std::string StateBytes() {
  std::string bytes;
  // Only the first 10 bytes of each Extended are copied, so whatever bytes the type holds beyond
  // them can never make two states differ.
  auto add = [&bytes](const void* p, size_t n) { bytes.append(static_cast<const char*>(p), n); };
  for (const Extended* v : {&dt, &A1, &B1, &C1, &D1, &F1, &A2, &B2, &C2, &D2, &F2}) add(v, 10);
  for (const TParticleArray* a : {&X, &Y, &Z, &Ux, &Uy, &Uz, &NewX, &NewY, &NewZ, &NewUx, &NewUy,
                                  &NewUz, &ViewX, &ViewY, &ViewZ})
    for (int i = 1; i <= MaxParticles; ++i) add(&(*a)[i], 10);
  // Present is indexed from 1, so slot 0 is skipped and MaxParticles flags are taken.
  add(Present + 1, MaxParticles);
  return bytes;
}

// A set of three particles whose every value tells which record it came from; the
// reserved bytes are not zero, so a save shows that it carries them on.
TRecordBytes SampleRecord(int seed) {
  TRecordBytes r;
  const Extended s = seed;
  // Parameter 0 is the time step: for seed 3 it is 0.003, and parameter k is 3 + k/10, so 3.1 up
  // to 4.0 at k = 10.
  r.Parameter(0, s / 1000);
  for (int k = 1; k <= 10; ++k) r.Parameter(k, s + k / Extended(10));
  r.Particle(1, s, -s, s / 3, 0.25L, -0.5L, s / 7);
  r.Particle(2, s + 1, 2, -3, 1, 0, -1);
  // Only particles 1, 2 and 5 are filled, so a loaded record gives exactly three present
  // particles, with a gap at 3 and 4.
  r.Particle(5, -s, s / 9, 0, 0, s, 0);
  // Each reserved byte is 0xA0 plus its offset mod 16; offset 110 gives 0xAE. A save that zeroed
  // these bytes would no longer match the record it read.
  for (int b : {110, 111, 3772, 3773, 3774, 3775}) r.Bytes[b] = static_cast<char>(0xA0 + b % 16);
  return r;
}

Extended FieldOf(const std::string& bytes, int offset) {
  // v is zeroed before the 10 bytes are copied, so any bytes of the type past them are 0 and an
  // equality test against a loaded value is not thrown off.
  Extended v = 0;
  std::memcpy(&v, bytes.data() + offset, 10);
  return v;
}

int PresentCount() {
  int n = 0;
  for (int i = 1; i <= MaxParticles; ++i) n += Present[i] != 0;
  return n;
}

class FileCommands : public ::testing::Test {
 protected:
  void SetUp() override { StartWindow(); }
  // Resets the write fault so a test that fails while it is set cannot make the writes of later
  // tests fail.
  void TearDown() override { SetWriteFaultForTesting(0); }

  // A window started from no start file: image mode, the spiral, "ThetraSpiral".
  void StartWindow() {
    SetWriteFaultForTesting(0);
    std::error_code ignored;
    // The start file is removed through an error_code, so a missing file does not throw;
    // remove_all also takes out the directory that one test plants at that path.
    std::filesystem::remove_all(StartFilePath(), ignored);
    CreateMainWindow();
    // New opens EditDlg, so each fresh window needs its own copy.
    EditDlg = new TEditDlg();
    AboutBox = new TAboutBox();
    folder = FreshFolder();
  }

  std::string InFolder(const std::string& name) const { return folder + "/" + name; }

  // ring.tvx (with ring.txt holding comment, unless nullopt) in the test's folder.
  std::string PlantRing(const std::optional<std::string>& comment = std::string("Old")) {
    // Every call writes the same seed-3 record under the same name, so a later call overwrites the
    // earlier file.
    WriteBytes(InFolder("ring.tvx"), SampleRecord(3).Bytes);
    // With nullopt, no comment file is written; an earlier ring.txt is not deleted, but each test
    // that passes nullopt starts with a fresh folder.
    if (comment) WriteBytes(InFolder("ring.txt"), *comment);
    return InFolder("ring.tvx");
  }

  void OpenFile(const std::string& name) {
    // The answer must be queued before the trigger, because the fake dialog takes its answer from
    // the queue as soon as it is opened.
    dialogs.OpenAnswers.push_back(name);
    MainForm->Open1->trigger();
  }

  std::string StartFileBytes() const { return ReadBytes(StartFilePath()); }

  TFakeDialogs dialogs;
  std::string folder;
};

TEST_F(FileCommands, OpenCancelledChangesNothing) {
  const std::string state = StateBytes();
  const std::string start = StartFileBytes();
  dialogs.OpenAnswers.push_back(std::nullopt);
  MainForm->Open1->trigger();
  // OpenStarts records the name each open dialog starts from; a single entry shows the dialog was
  // shown once.
  EXPECT_EQ(dialogs.OpenStarts.size(), 1u);
  EXPECT_EQ(ImageMode, 1);
  EXPECT_FALSE(MainForm->Go->isEnabled());
  EXPECT_EQ(MainForm->FName->Text(), "File Name");
  EXPECT_EQ(CurrentFileName, "ThetraSpiral");
  EXPECT_EQ(StateBytes(), state);
  EXPECT_EQ(StartFileBytes(), start);
  EXPECT_TRUE(dialogs.Errors.empty());
}

TEST_F(FileCommands, OpenThatFailsSwitchesModeButKeepsStateAndStartFile) {
  std::filesystem::create_directory(InFolder("folder.tvx"));
  // One byte short of a full record, which gives the same error as an empty file.
  WriteBytes(InFolder("short.tvx"), SampleRecord(4).Bytes.substr(0, RecordSize - 1));
  WriteBytes(InFolder("empty.tvx"), "");
  const struct {
    const char* name;
    const char* error;
  } cases[] = {
      {"missing.tvx", "File not found."},
      {"short.tvx", "Read beyond end of file."},
      {"empty.tvx", "Read beyond end of file."},
      {"folder.tvx", "File access denied."},
  };
  WriteStartFileContent("/earlier/set.tvx");
  LastFileName = "/earlier/set.tvx";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string state = StateBytes();
    // Null00 is disabled again before each case, so its enabling is seen for each case on its own
    // and not left over from the one before.
    MainForm->Null00->setEnabled(false);
    dialogs.Errors.clear();
    OpenFile(InFolder(c.name));
    ASSERT_EQ(dialogs.Errors, std::vector<std::string>{c.error});
    // A failed open still leaves image mode and takes the chosen name, but LastFileName, the start
    // file and the set are untouched.
    EXPECT_EQ(ImageMode, 0);
    EXPECT_TRUE(MainForm->Go->isEnabled());
    EXPECT_TRUE(MainForm->Null00->isEnabled());
    EXPECT_EQ(MainForm->FName->Text(), InFolder(c.name));
    EXPECT_EQ(CurrentFileName, InFolder(c.name));
    EXPECT_EQ(LastFileName, "/earlier/set.tvx");
    EXPECT_EQ(StartFileBytes(), "/earlier/set.tvx");
    EXPECT_EQ(StateBytes(), state);
  }
}

TEST_F(FileCommands, OpenOfReadOnlyFileIsRefused) {
  if (geteuid() == 0) GTEST_SKIP() << "the superuser may write any file";
  const std::string ring = PlantRing();
  // Read permission alone is not enough: the open is refused with "File access denied.". The
  // superuser is skipped because permission bits do not bind it.
  std::filesystem::permissions(ring, std::filesystem::perms::owner_read);
  const std::string state = StateBytes();
  OpenFile(ring);
  EXPECT_EQ(dialogs.Errors, std::vector<std::string>{"File access denied."});
  EXPECT_EQ(StateBytes(), state);
}

TEST_F(FileCommands, OpenLoadsTheSetItsNamesAndItsComment) {
  const std::string ring = PlantRing("First line\r\nSecond line");
  // StepCount and LTime are set first, so the reset to 0 that a load performs can be seen.
  StepCount = 77;
  MainForm->LTime->setText("77");
  OpenFile(ring);
  ASSERT_TRUE(dialogs.Errors.empty()) << dialogs.Errors[0];

  const std::string record = SampleRecord(3).Bytes;
  EXPECT_EQ(dt, FieldOf(record, 0));
  EXPECT_EQ(F2, FieldOf(record, 100));
  EXPECT_EQ(Uz[1], FieldOf(record, RecordLayout::Uz));
  // Particle 5's X lies 40 bytes past particle 1's, four 10-byte slots further on.
  EXPECT_EQ(X[5], FieldOf(record, RecordLayout::X + 40));
  EXPECT_EQ(PresentCount(), 3);
  EXPECT_EQ(Present[5], 1);
  // The display and next-step arrays take the loaded values too, not just X to Uz.
  EXPECT_EQ(ViewX[5], X[5]);
  EXPECT_EQ(NewUz[1], Uz[1]);

  EXPECT_EQ(ImageMode, 0);
  EXPECT_TRUE(MainForm->Go->isEnabled());
  EXPECT_EQ(StepCount, 0);
  EXPECT_EQ(MainForm->LTime->text(), "0");
  EXPECT_EQ(CurrentFileName, ring);
  EXPECT_EQ(LastFileName, ring);
  EXPECT_EQ(MainForm->FName->Text(), ring);
  EXPECT_EQ(StartFileBytes(), ring);  // no line break
  EXPECT_EQ(MainForm->EditA1->Text(), FloatToStr(A1));
  EXPECT_EQ(MainForm->Comment->Text(), "First line\r\nSecond line");
  // The loaded comment differs from the memo's "No Comment", so it counts as a change.
  EXPECT_TRUE(CommentChanged);
}

TEST_F(FileCommands, OpenLoadsTheCommentOnlyWhereThereIsOne) {
  const struct {
    const char* label;
    std::optional<std::string> file;
    std::string memo;
    bool changed;
  } cases[] = {
      {"no comment file", std::nullopt, "No Comment", false},
      {"the memo's own text", std::string("No Comment"), "No Comment", false},
      {"LF line ends", std::string("a\nb\n"), "a\r\nb\r\n", true},
      {"a lone CR and a byte 0", std::string("a\rb\0c", 5), std::string("a\r\nb\0c", 6), true},
      {"a non-breaking space", std::string("a\xC2\xA0" "b"), "a\xC2\xA0" "b", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // Each case gets a fresh window, so the memo starts from "No Comment" and CommentChanged
    // reflects this load alone.
    StartWindow();
    OpenFile(PlantRing(c.file));
    EXPECT_TRUE(dialogs.Errors.empty());
    EXPECT_EQ(MainForm->Comment->Text(), c.memo);
    EXPECT_EQ(CommentChanged, c.changed);
  }
}

TEST_F(FileCommands, OpenWhoseStartFileCannotBeWrittenKeepsTheOldOneAndTheState) {
  WriteStartFileContent("/earlier/set.tvx");
  const std::string ring = PlantRing();
  const std::string state = StateBytes();
  SetWriteFaultForTesting(101);
  OpenFile(ring);
  SetWriteFaultForTesting(0);
  EXPECT_EQ(dialogs.Errors, std::vector<std::string>{"Disk full."});
  // The order a load follows: LastFileName already holds the new name when the start file write
  // fails, and neither the set nor its comment is loaded after the failure.
  EXPECT_EQ(LastFileName, ring);
  EXPECT_EQ(StartFileBytes(), "/earlier/set.tvx");
  EXPECT_EQ(StateBytes(), state);  // not unpacked
  EXPECT_EQ(MainForm->Comment->Text(), "No Comment");
}

TEST_F(FileCommands, SaveAfterOpenRewritesOnlyTheOpenedFile) {
  const std::string ring = PlantRing();
  OpenFile(ring);
  const std::string start = StartFileBytes();
  X[1] = 42;
  dt = 0.5L;

  MainForm->Save1->trigger();
  ASSERT_TRUE(dialogs.Errors.empty());
  TRecordBytes expected = SampleRecord(3);
  expected.Parameter(0, 0.5L);
  std::string bytes = expected.Bytes;
  const Extended fortyTwo = 42;
  // The saved record is the one read with dt and X[1] replaced; the reserved bytes come from the
  // loaded record.
  std::memcpy(&bytes[RecordLayout::X], &fortyTwo, 10);
  EXPECT_EQ(ReadBytes(ring), bytes);  // reserved bytes carried from the record read
  EXPECT_EQ(ReadBytes(InFolder("ring.txt")), "Old");
  // Save writes only ring.tvx: no new file appears in the folder, and ring.txt keeps "Old".
  EXPECT_EQ((FolderEntries(folder)), (std::vector<std::string>{"ring.tvx", "ring.txt"}));
  EXPECT_EQ(StartFileBytes(), start);
  EXPECT_EQ(MainForm->FName->Text(), ring);
  EXPECT_TRUE(dialogs.SaveStarts.empty());
}

TEST_F(FileCommands, SaveAndSaveAsDoNothingInImageMode) {
  for (QAction* command : {MainForm->Save1, MainForm->Saveas1}) {
    SCOPED_TRACE(command->text().toStdString());
    // An answer is queued anyway; SaveStarts staying empty proves no dialog was opened to take it.
    dialogs.SaveAnswers.push_back(InFolder("chosen.tvx"));
    command->trigger();
    EXPECT_TRUE(dialogs.SaveStarts.empty());
    EXPECT_FALSE(PathExists("ThetraSpiral"));
    EXPECT_TRUE(FolderEntries(folder).empty());
    EXPECT_TRUE(dialogs.Errors.empty());
    EXPECT_TRUE(dialogs.Informations.empty());
    // The queued answer goes unused in image mode and is cleared, so it cannot carry over to the
    // next command.
    dialogs.SaveAnswers.clear();
  }
}

TEST_F(FileCommands, SaveAsOverwritesAnExistingFileAndRecordsItInTheStartFile) {
  const std::string ring = PlantRing();
  OpenFile(ring);
  const std::string other = InFolder("other.tvx");
  WriteBytes(other, "older content");
  dialogs.SaveAnswers.push_back(other);
  MainForm->Saveas1->trigger();
  ASSERT_TRUE(dialogs.Errors.empty());
  EXPECT_EQ(ReadBytes(other), SampleRecord(3).Bytes);
  EXPECT_EQ(StartFileBytes(), other);
  EXPECT_EQ(LastFileName, other);
  EXPECT_EQ(CurrentFileName, other);
  EXPECT_EQ(MainForm->FName->Text(), other);
  // Save As writes no comment file for the new name, and the memo keeps the loaded text.
  EXPECT_FALSE(PathExists(InFolder("other.txt")));
  EXPECT_EQ(MainForm->Comment->Text(), "Old");

  // Each dialog starts from the name last chosen in it.
  dialogs.SaveAnswers.push_back(std::nullopt);
  MainForm->Saveas1->trigger();
  dialogs.OpenAnswers.push_back(std::nullopt);
  MainForm->Open1->trigger();
  // The first save dialog started from an empty name and the second from the name chosen in it;
  // the open dialog likewise started empty and then from ring.
  EXPECT_EQ(dialogs.SaveStarts, (std::vector<std::string>{"", other}));
  EXPECT_EQ(dialogs.OpenStarts, (std::vector<std::string>{"", ring}));
  EXPECT_EQ(CurrentFileName, other);
}

TEST_F(FileCommands, FailedWritesKeepThePreviousFiles) {
  const std::string ring = PlantRing();
  OpenFile(ring);
  X[1] = 42;
  SetWriteFaultForTesting(101);
  MainForm->Save1->trigger();
  EXPECT_EQ(dialogs.Errors, std::vector<std::string>{"Disk full."});
  // With the write fault set, the save reports "Disk full." and the opened file keeps its old
  // bytes.
  EXPECT_EQ(ReadBytes(ring), SampleRecord(3).Bytes);

  const std::string other = InFolder("other.tvx");
  WriteBytes(other, "older content");
  dialogs.Errors.clear();
  dialogs.SaveAnswers.push_back(other);
  MainForm->Saveas1->trigger();
  SetWriteFaultForTesting(0);
  EXPECT_EQ(dialogs.Errors, std::vector<std::string>{"Disk full."});
  EXPECT_EQ(ReadBytes(other), "older content");
  // A failed Save As still makes the chosen name current and shows it, while LastFileName and the
  // start file keep ring.
  EXPECT_EQ(CurrentFileName, other);
  EXPECT_EQ(MainForm->FName->Text(), other);
  EXPECT_EQ(LastFileName, ring);
  EXPECT_EQ(StartFileBytes(), ring);
}

TEST_F(FileCommands, SaveAsReportsAnUncreatableStartFileAtItsWrite) {
  OpenFile(PlantRing());
  std::filesystem::remove(StartFilePath());
  // A directory at the start file path makes the final write fail after the set file was already
  // written and LastFileName already set.
  std::filesystem::create_directory(StartFilePath());  // cannot be created as a file
  const std::string other = InFolder("other.tvx");
  dialogs.SaveAnswers.push_back(other);
  MainForm->Saveas1->trigger();
  EXPECT_EQ(dialogs.Errors, std::vector<std::string>{"I/O error 103."});
  EXPECT_EQ(ReadBytes(other), SampleRecord(3).Bytes);
  EXPECT_EQ(LastFileName, other);
  // Removes the directory so later windows find no start file.
  std::filesystem::remove(StartFilePath());
}

TEST_F(FileCommands, TaonsFollowsTheStartFile) {
  const std::string ring = PlantRing();
  WriteBytes(InFolder("short.tvx"), SampleRecord(4).Bytes.substr(0, 100));
  enum class Outcome { Message, Square, SquareUnlabelled, Loaded, Error };
  const struct {
    const char* label;
    std::optional<std::string> start;  // nullopt: no start file
    Outcome outcome;
  } cases[] = {
      {"no start file", std::nullopt, Outcome::Message},
      {"an empty start file", std::string(), Outcome::Square},
      {"a missing set", InFolder("gone.tvx"), Outcome::SquareUnlabelled},
      {"a readable set", ring, Outcome::Loaded},
      {"a short set", InFolder("short.tvx"), Outcome::Error},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    StartWindow();
    if (c.start) WriteStartFileContent(*c.start);
    else std::filesystem::remove(StartFilePath());
    const std::string state = StateBytes();
    const std::string fields = MainForm->EditA1->Text();
    // Markers that the command may reset or overwrite: a step count, disabled run buttons, a blue
    // pixel and a listing cell.
    StepCount = 5;
    MainForm->Go->setEnabled(false);
    MainForm->Null00->setEnabled(false);
    ClearView();
    MainForm->Canvas->Picture.setPixel(1, 1, clr::Blue);
    MainForm->DaonsTable->SetCell(1, 1, "before");

    MainForm->Daons1->trigger();

    // Only a built square under the label and a loaded set are drawn and listed at once.
    const bool shown = c.outcome == Outcome::Square || c.outcome == Outcome::Loaded;
    // The alpha bits are forced to opaque, so only the colour bits of the pixel are compared.
    EXPECT_EQ(MainForm->Canvas->Picture.pixel(1, 1) | 0xFF000000, shown ? clr::Black : clr::Blue);
    EXPECT_EQ(MainForm->DaonsTable->Cell(1, 1), shown ? FloatToStr(X[1]) : "before");

    EXPECT_EQ(ImageMode, 0);
    EXPECT_TRUE(MainForm->Go->isEnabled());
    EXPECT_TRUE(MainForm->Null00->isEnabled());
    EXPECT_EQ(StepCount, 5);
    EXPECT_EQ(MainForm->EditA1->Text(), fields);
    EXPECT_EQ(MainForm->Comment->Text(), "No Comment");
    // Whatever the outcome, Taons never rewrites an existing start file.
    if (c.start) {
      EXPECT_EQ(StartFileBytes(), *c.start);
    }
    switch (c.outcome) {
      case Outcome::Message:
        EXPECT_EQ(dialogs.Informations, std::vector<std::string>{"The start File not found."});
        EXPECT_EQ(StateBytes(), state);
        EXPECT_EQ(CurrentFileName, "ThetraSpiral");
        EXPECT_EQ(MainForm->FName->Text(), "File Name");
        EXPECT_FALSE(PathExists(StartFilePath()));
        break;
      case Outcome::Square:
      case Outcome::SquareUnlabelled: {
        const std::string label = c.outcome == Outcome::Square ? SquareLabel : *c.start;
        EXPECT_EQ(PresentCount(), 4);
        const std::string built = StateBytes();
        // Building the figure again must give the same bytes, which shows the state is exactly the
        // square and nothing else.
        BuildFigure();
        EXPECT_EQ(StateBytes(), built);  // exactly the square set
        EXPECT_EQ(CurrentFileName, label);
        EXPECT_EQ(MainForm->FName->Text(), label);
        // A missing set is labelled with its own path; an empty start file gets SquareLabel.
        // Either way LastFileName takes the start file's text.
        EXPECT_EQ(LastFileName, *c.start);
        break;
      }
      case Outcome::Loaded:
        EXPECT_EQ(PresentCount(), 3);
        EXPECT_EQ(X[5], FieldOf(SampleRecord(3).Bytes, RecordLayout::X + 40));
        EXPECT_EQ(ViewX[5], X[5]);
        EXPECT_EQ(CurrentFileName, ring);
        EXPECT_EQ(MainForm->FName->Text(), ring);
        break;
      case Outcome::Error:
        EXPECT_EQ(dialogs.Errors, std::vector<std::string>{"Read beyond end of file."});
        EXPECT_EQ(StateBytes(), state);
        EXPECT_EQ(CurrentFileName, *c.start);
        break;
    }
    if (c.outcome != Outcome::Message) {
      EXPECT_TRUE(dialogs.Informations.empty());
    }
    if (c.outcome != Outcome::Error) {
      EXPECT_TRUE(dialogs.Errors.empty());
    }
    dialogs.Informations.clear();
    dialogs.Errors.clear();
  }
}

TEST_F(FileCommands, SaveAfterTaonsOfAnEmptyStartFileUsesTheLabelUntilTheRepaint) {
  WriteStartFileContent("");
  MainForm->Daons1->trigger();
  MainForm->Save1->trigger();
  EXPECT_TRUE(dialogs.Errors.empty());
  // The square's label names the file, with no folder, so Save writes a full record into the
  // working directory.
  EXPECT_EQ(ReadBytes(SquareLabel).size(), size_t(RecordSize));  // in the working directory
  std::filesystem::remove(SquareLabel);

  // After a repaint the current name is the start file's empty text, and Save then fails with
  // "Invalid filename.".
  MainForm->FormPaint();  // a repaint takes the start file's (empty) name
  MainForm->Save1->trigger();
  EXPECT_EQ(dialogs.Errors, std::vector<std::string>{"Invalid filename."});
}

TEST_F(FileCommands, SpiralThenTaonsBringsTheSetBack) {
  const std::string ring = PlantRing();
  WriteStartFileContent(ring);
  MainForm->Daons1->trigger();
  const std::string loaded = StateBytes();
  StepCount = 12;

  MainForm->Spiral1->trigger();
  EXPECT_EQ(ImageMode, 1);
  EXPECT_FALSE(MainForm->Go->isEnabled());
  EXPECT_FALSE(MainForm->Null00->isEnabled());
  // The state bytes include the display arrays, which the figure rewrites, while the loaded X, the
  // names and StepCount stay as they were.
  EXPECT_NE(StateBytes(), loaded);  // the figure's points in the display positions
  EXPECT_EQ(X[5], FieldOf(SampleRecord(3).Bytes, RecordLayout::X + 40));
  EXPECT_EQ(CurrentFileName, ring);
  EXPECT_EQ(MainForm->FName->Text(), ring);
  EXPECT_EQ(StepCount, 12);

  MainForm->Daons1->trigger();
  EXPECT_EQ(ImageMode, 0);
  EXPECT_TRUE(MainForm->Go->isEnabled());
  // Taons reads the same start file again and restores exactly the loaded bytes.
  EXPECT_EQ(StateBytes(), loaded);
  EXPECT_TRUE(dialogs.Errors.empty());
}

TEST_F(FileCommands, NewActsOnlyOnTheEditorsOk) {
  for (int result : {2, 1}) {
    SCOPED_TRACE(result);
    StartWindow();
    MainForm->Spiral1->trigger();  // both run buttons disabled
    StepCount = 9;
    MainForm->LTime->setText("9");
    // The dialog is modal, so its result is set by a timer that fires once its event loop runs; 1
    // is QDialog::Accepted and 2 is some other result.
    QTimer::singleShot(0, EditDlg, [result] { EditDlg->done(result); });
    MainForm->New1->trigger();
    const bool ok = result == 1;
    EXPECT_EQ(ImageMode, ok ? 0 : 1);
    EXPECT_EQ(MainForm->Go->isEnabled(), ok);
    EXPECT_EQ(MainForm->Null00->isEnabled(), ok);
    EXPECT_EQ(StepCount, ok ? 0 : 9);
    EXPECT_EQ(MainForm->LTime->text(), ok ? "0" : "9");
    EXPECT_EQ(MainForm->FName->Text(), ok ? "ThetraSpiral" : "File Name");
  }
}

// The memo's exit event comes with the focus moving to another control.
class CommentQuestion : public FileCommands {
 protected:
  void SetUp() override {
    FileCommands::SetUp();
    MainForm->show();
    // Focus changes, and with them the memo's exit event, arrive only in an active window; the
    // memo's page is brought to the front so the memo can take the focus.
    QApplication::setActiveWindow(MainForm);
    ASSERT_TRUE(QTest::qWaitForWindowActive(MainForm));
    MainForm->PageControl->setCurrentWidget(MainForm->TabSheet2);
  }
  void Visit(const char* typed = "") {
    MainForm->Comment->setFocus();
    // Events are processed after each focus change, so the focus-in is delivered before the focus
    // leaves again.
    QApplication::processEvents();
    if (*typed) {
      // Typed text goes on a new line after the old text, which is why "New" saves as
      // "Old\r\nNew".
      QTest::keyClick(MainForm->Comment, Qt::Key_End, Qt::ControlModifier);
      QTest::keyClick(MainForm->Comment, Qt::Key_Return);
      QTest::keyClicks(MainForm->Comment, typed);
    }
    MainForm->FName->setFocus();
    QApplication::processEvents();
  }
};

TEST_F(CommentQuestion, NoWritesNothingAndAsksAgainOnlyAfterAChange) {
  const std::string ring = PlantRing();
  OpenFile(ring);
  ASSERT_TRUE(CommentChanged);  // the load changed the memo

  // No answer is queued, so the question is put but nothing is written; CommentChanged is cleared
  // by the asking itself.
  Visit();
  EXPECT_EQ(dialogs.Confirms, std::vector<std::string>{"The text was changed. Save now?"});
  EXPECT_FALSE(CommentChanged);
  EXPECT_EQ(ReadBytes(InFolder("ring.txt")), "Old");

  // Nothing was typed since the last question, so this visit asks nothing.
  Visit();
  EXPECT_EQ(dialogs.Confirms.size(), 1u);

  dialogs.ConfirmAnswers.push_back(true);
  Visit("New");
  EXPECT_EQ(dialogs.Confirms.size(), 2u);
  EXPECT_EQ(ReadBytes(InFolder("ring.txt")), "Old\r\nNew");
  EXPECT_EQ(CurrentFileName, ring);

  // The comment saves leave Save's target alone.
  MainForm->Save1->trigger();
  EXPECT_EQ((FolderEntries(folder)), (std::vector<std::string>{"ring.tvx", "ring.txt"}));
  EXPECT_EQ(ReadBytes(ring), SampleRecord(3).Bytes);
  EXPECT_TRUE(dialogs.Errors.empty());
}

TEST_F(CommentQuestion, AFailedSaveKeepsTheOldCommentAndDoesNotAskAgain) {
  OpenFile(PlantRing());
  dialogs.ConfirmAnswers.push_back(true);
  SetWriteFaultForTesting(101);
  Visit("New");
  SetWriteFaultForTesting(0);
  // The failed write is reported with the comment file's full path; the file keeps "Old", and
  // CommentChanged is cleared anyway, so the next visit asks nothing.
  EXPECT_EQ(dialogs.Errors, std::vector<std::string>{"Cannot create file " + InFolder("ring.txt") + "."});
  EXPECT_EQ(ReadBytes(InFolder("ring.txt")), "Old");
  Visit();
  EXPECT_EQ(dialogs.Confirms.size(), 1u);
}

TEST_F(CommentQuestion, ALabelNamesTheCommentFileInTheWorkingDirectory) {
  dialogs.ConfirmAnswers.push_back(true);
  Visit("Spiral notes");
  // In image mode the name is the label "ThetraSpiral"; the comment file takes its first eight
  // characters plus ".txt", in the working directory.
  EXPECT_EQ(ReadBytes("ThetraSp.txt"), "No Comment\r\nSpiral notes");
  std::filesystem::remove("ThetraSp.txt");
}

TEST_F(CommentQuestion, AltToTheMenuBarDoesNotLeaveTheMemo) {
  MainForm->Comment->setFocus();
  QApplication::processEvents();
  QTest::keyClicks(MainForm->Comment, "typed");
  // Alt moves the focus to the menu bar, which is not counted as leaving the memo: nothing is
  // asked and the change stays pending.
  QTest::keyClick(MainForm->Comment, Qt::Key_Alt, Qt::AltModifier);
  QApplication::processEvents();
  EXPECT_TRUE(dialogs.Confirms.empty());
  EXPECT_TRUE(CommentChanged);

  // Back from the menu bar, the next control asks as usual.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
  MainForm->FName->setFocus();
  QApplication::processEvents();
  EXPECT_EQ(dialogs.Confirms, std::vector<std::string>{"The text was changed. Save now?"});
}

TEST_F(CommentQuestion, ClickOnAPageTabLeavesTheMemo) {
  QTabBar* tabs = MainForm->PageControl->tabBar();
  // Tab 1 is the page already in front; a click on it still takes the focus away from the memo and
  // so asks.
  for (int tab : {1, 0}) {  // the memo's own page, then the listing's
    SCOPED_TRACE(tab);
    dialogs.Confirms.clear();
    MainForm->Comment->setFocus();
    QApplication::processEvents();
    QTest::keyClicks(MainForm->Comment, "typed");
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(tab).center());
    QApplication::processEvents();
    EXPECT_EQ(dialogs.Confirms, std::vector<std::string>{"The text was changed. Save now?"});
    EXPECT_FALSE(CommentChanged);
    EXPECT_TRUE(MainForm->PageControl->hasFocus());
    // The memo's page is brought back, so the next round's memo can take the focus.
    MainForm->PageControl->setCurrentWidget(MainForm->TabSheet2);
  }
}

TEST_F(CommentQuestion, ExitWithAChangedCommentAsksNothing) {
  MainForm->Comment->setFocus();
  QApplication::processEvents();
  QTest::keyClicks(MainForm->Comment, "typed");
  ASSERT_TRUE(CommentChanged);
  MainForm->Exit1->trigger();
  QApplication::processEvents();
  // The window is hidden without the question, even though the memo holds unsaved text.
  EXPECT_FALSE(MainForm->isVisible());
  EXPECT_TRUE(dialogs.Confirms.empty());
}

// Comment files of every shape: bytes that are not valid text in the locale's
// encoding, bytes 0, and characters that Qt's documents make into paragraph breaks.
class CommentBytes : public CommentQuestion {
 protected:
  // Every byte but the line breaks, which the memo keeps as CR LF.
  static std::string EveryByte() {
    std::string bytes;
    for (int b = 0; b < 256; ++b)
      if (b != '\r' && b != '\n') bytes += static_cast<char>(b);
    return bytes + "\r\nend";
  }
  struct TCase {
    const char* label;
    std::string bytes;
    bool bytewise;  // not valid text in the locale: one character per byte
  };
  // A bytewise case must read back byte for byte through a one-character-per-byte view; the other
  // cases are valid text in the locale.
  const std::vector<TCase> cases = {
      {"Cyrillic, code page 1251", "\xCF\xF0\xE8\xE2\xE5\xF2, \xEC\xE8\xF0!\r\n\xC4\xE0", true},
      {"every byte", EveryByte(), true},
      {"broken UTF-8: a cut sequence, an overlong one, a surrogate",
       "caf\xC3 \xC0\xAF \xED\xA0\x80 ok \xE2\x82\xAC", true},
      {"bytes 0 in UTF-8", std::string("\0caf\xC3\xA9\0\r\n\0\0end\0", 15), false},
      {"line and paragraph separators, frame marks of Qt",
       "one\xE2\x80\xA8two\xE2\x80\xA9three\r\n\xE2\x80\xA9\xE2\x80\xA8\xE2\x80\xA9\xE2\x80\xA9 "
       "\xEF\xB7\x90\xEF\xB7\x91\xEF\xB7\x90 end\xE2\x80\xA9",
       false},
  };
  // A new window, shown with the memo's page in front.
  void Restart() {
    StartWindow();
    MainForm->show();
    QApplication::setActiveWindow(MainForm);
    ASSERT_TRUE(QTest::qWaitForWindowActive(MainForm));
    MainForm->PageControl->setCurrentWidget(MainForm->TabSheet2);
  }
  // Types the keys into the memo at its end (or its start) and leaves it, the question
  // answered Yes.
  void TypeAndLeave(const std::vector<QString>& keys, bool atStart = false) {
    MainForm->Comment->setFocus();
    QApplication::processEvents();
    QTest::keyClick(MainForm->Comment, atStart ? Qt::Key_Home : Qt::Key_End, Qt::ControlModifier);
    for (const QString& key : keys) {
      // "\b" stands for Backspace; every other entry is sent as a key event carrying its text, so
      // any character can be typed whatever the keyboard layout.
      if (key == "\b") {
        QTest::keyClick(MainForm->Comment, Qt::Key_Backspace);
      } else {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, key);
        QApplication::sendEvent(MainForm->Comment, &press);
      }
    }
    // The Yes answer is queued before the focus moves, because the question is put during that
    // move.
    dialogs.ConfirmAnswers.push_back(true);
    MainForm->FName->setFocus();
    QApplication::processEvents();
  }
};

TEST_F(CommentBytes, LoadShowsOneCharacterPerByteAndChangesTheMemoAsAnyText) {
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.label);
    Restart();
    dialogs.Confirms.clear();
    OpenFile(PlantRing(c.bytes));
    ASSERT_TRUE(dialogs.Errors.empty());
    if (c.bytewise) {
      // The first two characters equal the first two bytes read as Latin-1, which shows one
      // character per byte.
      EXPECT_EQ(MainForm->Comment->toPlainText().left(2), QString::fromLatin1(c.bytes.data(), 2));
    }
    EXPECT_EQ(MainForm->Comment->Text(), c.bytes);
    EXPECT_EQ(MainForm->Comment->textCursor().position(), 0);
    EXPECT_TRUE(CommentChanged);  // a load of another text than the memo's
    // Leaving the memo asks; No writes nothing.
    MainForm->Comment->setFocus();
    QApplication::processEvents();
    MainForm->FName->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(dialogs.Confirms, std::vector<std::string>{"The text was changed. Save now?"});
    // With no answer queued, the question writes nothing and the file keeps its bytes.
    EXPECT_EQ(ReadBytes(InFolder("ring.txt")), c.bytes);
    // A load of the text the memo holds changes nothing.
    OpenFile(InFolder("ring.tvx"));
    EXPECT_FALSE(CommentChanged);
    EXPECT_EQ(MainForm->Comment->Text(), c.bytes);
  }
}

TEST_F(CommentBytes, ASaveKeepsEveryByteAroundWhatWasTyped) {
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.label);
    Restart();
    OpenFile(PlantRing(c.bytes));
    // A change undone by hand saves the file as it was.
    TypeAndLeave({"x", "\b"});
    EXPECT_EQ(dialogs.Confirms.size(), 1u);
    EXPECT_EQ(ReadBytes(InFolder("ring.txt")), c.bytes);
    // A letter typed at the start, and one after the old bytes: Latin-1 characters as
    // one byte each where the text stands one character per byte.
    TypeAndLeave({"T"}, true);
    EXPECT_EQ(ReadBytes(InFolder("ring.txt")), "T" + c.bytes);
    TypeAndLeave({"!", QString::fromUtf8("\xC3\xA9")});
    EXPECT_EQ(dialogs.Confirms.size(), 3u);
    // In a bytewise text the typed non-ASCII character is written as one byte; in text valid in
    // the locale it is written as two.
    EXPECT_EQ(ReadBytes(InFolder("ring.txt")), "T" + c.bytes + (c.bytewise ? "!\xE9" : "!\xC3\xA9"));
    dialogs.Confirms.clear();
    EXPECT_TRUE(dialogs.Errors.empty());
  }
}

TEST_F(CommentBytes, ACharacterOneByteCannotStoreSavesNothingAndSaysSo) {
  const QString zhe = QString::fromUtf8("\xD0\xB6");  // not in Latin-1
  for (const TCase& c : cases) {
    if (!c.bytewise) continue;
    SCOPED_TRACE(c.label);
    Restart();
    dialogs.Errors.clear();
    dialogs.Confirms.clear();
    OpenFile(PlantRing(c.bytes));
    TypeAndLeave({"!", zhe});
    EXPECT_EQ(dialogs.Confirms.size(), 1u);
    // The one-byte form cannot hold the typed character, so nothing is written and the error is
    // shown.
    EXPECT_EQ(dialogs.Errors, std::vector<std::string>{"The comment holds characters its file cannot store."});
    EXPECT_EQ(ReadBytes(InFolder("ring.txt")), c.bytes);
    // The memo keeps what was typed; leaving again asks nothing until it changes.
    EXPECT_TRUE(MainForm->Comment->toPlainText().endsWith("!" + zhe));
    // The change is still cleared and the focus still moves on, so the memo does not ask again
    // until it is edited.
    EXPECT_FALSE(CommentChanged);
    EXPECT_TRUE(MainForm->FName->hasFocus());
    MainForm->Comment->setFocus();
    QApplication::processEvents();
    MainForm->FName->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(dialogs.Confirms.size(), 1u);
    // With the character taken out, the comment saves in its own bytes.
    TypeAndLeave({"\b"});
    EXPECT_EQ(dialogs.Confirms.size(), 2u);
    EXPECT_EQ(dialogs.Errors.size(), 1u);
    // Once the character is deleted, the remaining "!" fits in one byte and the save succeeds.
    EXPECT_EQ(ReadBytes(InFolder("ring.txt")), c.bytes + "!");
  }
}

TEST_F(CommentBytes, ShiftEnterBreaksTheLineAndALoadedSeparatorStaysOne) {
  const std::string lineSeparator = "\xE2\x80\xA8", paragraphSeparator = "\xE2\x80\xA9";
  const std::string loaded = "a" + paragraphSeparator + "b" + lineSeparator + "c";
  OpenFile(PlantRing(loaded));
  // Typed next to the separators: a letter, and Shift+Enter, which is a line break.
  MainForm->Comment->setFocus();
  QApplication::processEvents();
  QTest::keyClick(MainForm->Comment, Qt::Key_Home, Qt::ControlModifier);
  // The two Right presses step past "a" and the paragraph separator, so "x" and the first line
  // break go in just before "b".
  QTest::keyClick(MainForm->Comment, Qt::Key_Right);
  QTest::keyClick(MainForm->Comment, Qt::Key_Right);
  QTest::keyClicks(MainForm->Comment, "x");
  QTest::keyClick(MainForm->Comment, Qt::Key_Return, Qt::ShiftModifier);
  QTest::keyClick(MainForm->Comment, Qt::Key_End, Qt::ControlModifier);
  QTest::keyClick(MainForm->Comment, Qt::Key_Return, Qt::ShiftModifier);
  QTest::keyClicks(MainForm->Comment, "d");
  EXPECT_EQ(MainForm->Comment->Text(), "a" + paragraphSeparator + "x\r\nb" + lineSeparator + "c\r\nd");
  // Undone, the typing leaves the text as it was loaded.
  for (int i = 0; i < 6; ++i) QTest::keyClick(MainForm->Comment, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(MainForm->Comment->Text(), loaded);
  TypeAndLeave({"e"});
  EXPECT_EQ(ReadBytes(InFolder("ring.txt")), loaded + "e");
}

TEST_F(CommentBytes, TextValidInTheLocaleSavesAnyCharacterInIt) {
  const std::string privet = "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82";
  OpenFile(PlantRing(privet + "\r\n"));
  // The text is valid in the locale, so a character that a one-byte form could not hold is saved
  // here without an error.
  TypeAndLeave({QString::fromUtf8("\xD0\xB6"), QString::fromUtf8("\xC3\xA9")});
  EXPECT_TRUE(dialogs.Errors.empty());
  EXPECT_EQ(ReadBytes(InFolder("ring.txt")), privet + "\r\n\xD0\xB6\xC3\xA9");
}

TEST_F(CommentBytes, TextValidInTheLocaleReadsAsItDidAndKeepsItsByteOrderMark) {
  const std::string bom = "\xEF\xBB\xBF\xD0\x9F\xD1\x80\xD0\xB8 caf\xC3\xA9";
  OpenFile(PlantRing(bom));
  // The memo shows the byte order mark as a U+FEFF character, and Text() returns the bytes with
  // the mark as they were loaded.
  EXPECT_EQ(MainForm->Comment->toPlainText(), QChar(0xFEFF) + QString::fromUtf8("\xD0\x9F\xD1\x80\xD0\xB8 caf\xC3\xA9"));
  EXPECT_EQ(MainForm->Comment->Text(), bom);
  EXPECT_TRUE(CommentChanged);  // a load of another text than the memo's
  TypeAndLeave({QString::fromUtf8("\xC3\xA9")});
  EXPECT_EQ(ReadBytes(InFolder("ring.txt")), bom + "\xC3\xA9");

  // The same text in the other form is no change of the memo, but it is written back
  // in the form it was loaded in.
  OpenFile(PlantRing("\xE9t\xE9"));
  EXPECT_EQ(MainForm->Comment->Text(), "\xE9t\xE9");
  EXPECT_TRUE(CommentChanged);  // another text than the memo's
  // CommentChanged is cleared by hand, so the next load is judged on its own.
  CommentChanged = false;
  OpenFile(PlantRing("\xC3\xA9t\xC3\xA9"));
  // The same characters in the other encoding do not count as a change, yet Text() gives back the
  // bytes of the form just loaded.
  EXPECT_FALSE(CommentChanged);
  EXPECT_EQ(MainForm->Comment->Text(), "\xC3\xA9t\xC3\xA9");
  OpenFile(PlantRing("\xE9t\xE9"));
  EXPECT_FALSE(CommentChanged);
  EXPECT_EQ(MainForm->Comment->Text(), "\xE9t\xE9");
}

TEST_F(FileCommands, ExitClosesAtOnceWhenIdleAndAfterTheRunDuringOne) {
  MainForm->show();
  MainForm->Exit1->trigger();
  EXPECT_FALSE(MainForm->isVisible());

  StartWindow();
  OpenFile(PlantRing());
  MainForm->show();
  ASSERT_TRUE(MainForm->Go->isEnabled());
  bool visibleAfterExit = false;
  int32_t stepAtExit = -1, stepAtStop = -1;
  // Runs once the run has started inside Go->click(): Exit then leaves the window visible, and a
  // second timer 100 ms later reads StepCount and stops the run.
  QTimer::singleShot(0, MainForm, [&] {
    MainForm->Exit1->trigger();
    visibleAfterExit = MainForm->isVisible();
    stepAtExit = StepCount;
    QTimer::singleShot(100, MainForm, [&] {
      stepAtStop = StepCount;
      MainForm->Go->click();  // Stop
    });
  });
  // A safety timer that stops a run which never ends, so the test fails on its checks instead of
  // hanging.
  QTimer::singleShot(20000, MainForm, [] { Stopped = 1; });  // a run that does not stop fails here
  // This click starts the run and returns only once the run has stopped; the checks after it read
  // what the timers recorded.
  MainForm->Go->click();
  EXPECT_TRUE(visibleAfterExit);
  EXPECT_GT(stepAtStop, stepAtExit);
  EXPECT_EQ(Stopped, 1);
  // The Exit given during the run takes effect once the run has stopped.
  EXPECT_FALSE(MainForm->isVisible());
}

}  // namespace

// Start-up: the states the main window's creation leaves, from the start file and the
// files it names, and a creation cut short by a file error.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "model/Global.h"
#include "support/ChildProcess.h"
#include "support/FakeDialogs.h"
#include "support/FileFixtures.h"
#include "support/WindowTest.h"
#include "ui/Main.h"

namespace {

const char* const DesignFieldTexts[11] = {"0", "1", "1", "2", "3", "4", "1", "1", "2", "3", "4"};

std::string FieldText(int index) {
  TEdit* fields[11] = {MainForm->EditDT, MainForm->EditA1, MainForm->EditB1, MainForm->EditC1,
                       MainForm->EditD1, MainForm->EditF1, MainForm->EditA2, MainForm->EditB2,
                       MainForm->EditC2, MainForm->EditD2, MainForm->EditF2};
  return fields[index]->Text();
}

int PresentCount() {
  int n = 0;
  for (int i = 1; i <= 60; ++i) n += Present[i] != 0;
  return n;
}

class StartUp : public ::testing::Test {
 protected:
  void TearDown() override { ResetSharedState(); }
  TFakeDialogs dialogs;
};

// What every completed start-up leaves, whatever it opened.
void ExpectCompletedStart() {
  EXPECT_EQ(Stopped, 1);
  EXPECT_EQ(dt, 0.001L);
  EXPECT_EQ(StepCount, 0);
  EXPECT_EQ(Zoom, 120);
  EXPECT_EQ(ParticleCount, 60);
  EXPECT_EQ(ImageKind, 1);
  EXPECT_EQ(PanStep, 5);
  EXPECT_EQ(ZoomStep, 3);
  EXPECT_EQ(AngleStep, 0.01L);
  EXPECT_EQ(R11, 1);
  EXPECT_EQ(R22, 1);
  EXPECT_EQ(R33, 1);
  EXPECT_EQ(R12, 0);
  // The listing is filled even in image mode.
  EXPECT_EQ(MainForm->DaonsTable->Cell(1, 0), "X");
  EXPECT_EQ(MainForm->DaonsTable->Cell(0, 60), "60");
  EXPECT_EQ(MainForm->DaonsTable->Cell(0, 0), "");
}

TEST_F(StartUp, WithoutStartFileCreatesItEmptyAndShowsTheSpiral) {
  RemoveStartFile();
  CreateMainWindow();
  EXPECT_TRUE(dialogs.Errors.empty());
  ASSERT_TRUE(PathExists(StartFilePath()));
  EXPECT_EQ(ReadBytes(StartFilePath()), "");
  EXPECT_EQ(ImageMode, 1);
  EXPECT_EQ(CurrentFileName, "ThetraSpiral");
  EXPECT_FALSE(MainForm->Go->isEnabled());
  EXPECT_TRUE(MainForm->Null00->isEnabled());
  EXPECT_EQ(MainForm->FName->Text(), "File Name");
  for (int f = 0; f < 11; ++f) EXPECT_EQ(FieldText(f), "0") << "field " << f;
  // The spiral stands in the display positions; no particle is present.
  EXPECT_NE(ViewX[2], 0);
  EXPECT_EQ(PresentCount(), 0);
  ExpectCompletedStart();
}

TEST_F(StartUp, EmptyStartFileShowsTheSpiralAndWritesNothing) {
  WriteStartFileContent("");
  CreateMainWindow();
  EXPECT_TRUE(dialogs.Errors.empty());
  EXPECT_EQ(ReadBytes(StartFilePath()), "");
  EXPECT_EQ(ImageMode, 1);
  EXPECT_EQ(CurrentFileName, "ThetraSpiral");
  EXPECT_EQ(LastFileName, "");
  EXPECT_FALSE(MainForm->Go->isEnabled());
  ExpectCompletedStart();
}

TEST_F(StartUp, StartFileNamingAFileThatCannotBeOpenedShowsTheEasySquare) {
  const std::string folder = FreshFolder();
  const std::string readOnly = folder + "/read-only.tvx";
  WriteBytes(readOnly, TRecordBytes().Particle(9, 1, 1, 1).Bytes);
  std::filesystem::permissions(readOnly, std::filesystem::perms::owner_read);
  std::filesystem::create_directory(folder + "/folder.tvx");
  const struct {
    std::string name;
    bool exists;
  } cases[] = {{folder + "/gone.tvx", false}, {readOnly, true}, {folder + "/folder.tvx", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.name == readOnly && geteuid() == 0) continue;  // the superuser may write any file
    WriteStartFileContent(c.name);
    dialogs.Errors.clear();
    CreateMainWindow();
    EXPECT_TRUE(dialogs.Errors.empty());
    EXPECT_EQ(ImageMode, 0);
    EXPECT_TRUE(MainForm->Go->isEnabled());
    EXPECT_EQ(MainForm->FName->Text(), "The easy square");
    EXPECT_EQ(CurrentFileName, c.name);
    EXPECT_EQ(LastFileName, c.name);
    EXPECT_EQ(PresentCount(), 4);  // the square set, nothing of the file
    EXPECT_EQ(Present[9], 0);
    EXPECT_EQ(PathExists(c.name), c.exists);
    ExpectCompletedStart();
  }
}

TEST_F(StartUp, StartFileNamingAGoodFileLoadsItsFirstRecordAndComment) {
  const std::string folder = FreshFolder();
  const std::string name = folder + "/ring.tvx";
  TRecordBytes record;
  record.Parameter(0, 0.01L).Parameter(1, 1.5L).Parameter(10, -2);
  record.Particle(1, 0.212L, -0.212L, 0, 1E-5L, 0, 0).Particle(31, 1, 2, 3);
  // A longer file is read to its first record.
  WriteBytes(name, record.Bytes + std::string(50, '\x7f'));
  WriteBytes(folder + "/ring.txt", "first line\r\nsecond line");
  WriteStartFileContent(name);

  CreateMainWindow();
  EXPECT_TRUE(dialogs.Errors.empty());
  EXPECT_EQ(ImageMode, 0);
  EXPECT_TRUE(MainForm->Go->isEnabled());
  EXPECT_EQ(MainForm->FName->Text(), name);
  EXPECT_EQ(CurrentFileName, name);
  EXPECT_EQ(A1, 1.5L);
  EXPECT_EQ(F2, -2);
  EXPECT_EQ(PresentCount(), 2);
  EXPECT_EQ(X[1], 0.212L);
  EXPECT_EQ(ViewZ[31], 3);
  // The field shows the loaded time step, the engine steps with 0.001.
  EXPECT_EQ(MainForm->EditDT->Text(), "0.01");
  EXPECT_EQ(MainForm->EditA1->Text(), "1.5");
  EXPECT_EQ(MainForm->EditF2->Text(), "-2");
  EXPECT_EQ(MainForm->DaonsTable->Cell(1, 1), "0.212");
  EXPECT_EQ(MainForm->DaonsTable->Cell(2, 1), "-0.212");
  EXPECT_EQ(MainForm->DaonsTable->Cell(3, 31), "3");
  EXPECT_EQ(MainForm->DaonsTable->Cell(1, 2), "");
  EXPECT_EQ(MainForm->DaonsTable->Cell(0, 2), "2");
  EXPECT_EQ(MainForm->Comment->Text(), "first line\r\nsecond line");
  // Loading a text other than the memo's is a change of the memo.
  EXPECT_TRUE(CommentChanged);
  ExpectCompletedStart();
}

TEST_F(StartUp, GoodFileWithoutCommentKeepsTheDesignComment) {
  const std::string name = FreshFolder() + "/plain.tvx";
  WriteBytes(name, TRecordBytes().Particle(5, 1, 1, 1).Bytes);
  WriteStartFileContent(name);
  CreateMainWindow();
  EXPECT_TRUE(dialogs.Errors.empty());
  EXPECT_EQ(MainForm->Comment->Text(), "No Comment");
  EXPECT_FALSE(CommentChanged);
  EXPECT_EQ(PresentCount(), 1);
}

TEST_F(StartUp, ShortFileEndsCreationInTheErrorBoxAndStartUpGoesOn) {
  const std::string folder = FreshFolder();
  const std::string name = folder + "/short.tvx";
  WriteBytes(name, TRecordBytes().Particle(1, 1, 1, 1).Bytes.substr(0, 3775));
  WriteBytes(folder + "/short.txt", "never loaded");
  WriteStartFileContent(name);

  CreateMainWindow();
  ASSERT_NE(MainForm, nullptr);
  ASSERT_EQ(dialogs.Errors.size(), 1u);
  EXPECT_EQ(dialogs.Errors[0], "Read beyond end of file.");
  // What was assigned before the read stays; nothing after it happened.
  EXPECT_EQ(ImageMode, 0);
  EXPECT_TRUE(MainForm->Go->isEnabled());
  EXPECT_EQ(MainForm->FName->Text(), name);
  EXPECT_EQ(CurrentFileName, name);
  EXPECT_EQ(LastFileName, name);
  EXPECT_EQ(PresentCount(), 0);
  EXPECT_EQ(dt, 0);
  EXPECT_EQ(Stopped, 0);
  EXPECT_EQ(PanStep, 0);
  EXPECT_EQ(ZoomStep, 0);
  EXPECT_EQ(AngleStep, 0);
  EXPECT_EQ(Zoom, 120);
  EXPECT_EQ(MainForm->Comment->Text(), "No Comment");
  EXPECT_EQ(MainForm->DaonsTable->Cell(1, 0), "");
  EXPECT_EQ(MainForm->DaonsTable->Cell(0, 1), "");
  for (int f = 0; f < 11; ++f) EXPECT_EQ(FieldText(f), DesignFieldTexts[f]) << "field " << f;

  // The first click on Go only restores the idle look.
  MainForm->Go->click();
  EXPECT_EQ(Stopped, 1);
  EXPECT_EQ(StepCount, 0);
  EXPECT_EQ(MainForm->Go->text(), "Go");
  EXPECT_EQ(MainForm->Go->Kind(), TBitBtnKind::OK);
}

TEST_F(StartUp, FailedCreationOfTheStartFileLeavesImageModeWithNothingBuilt) {
  // The configuration folder lies under a plain file, so the start file cannot be made.
  const std::string folder = FreshFolder();
  WriteBytes(folder + "/plain", "x");
  const std::string saved = std::getenv("XDG_CONFIG_HOME");
  setenv("XDG_CONFIG_HOME", (folder + "/plain/config").c_str(), 1);
  CreateMainWindow();
  setenv("XDG_CONFIG_HOME", saved.c_str(), 1);

  ASSERT_EQ(dialogs.Errors.size(), 1u);
  EXPECT_EQ(ImageMode, 1);
  EXPECT_EQ(CurrentFileName, "");
  EXPECT_EQ(ViewX[2], 0);
  EXPECT_EQ(Stopped, 0);
  EXPECT_FALSE(MainForm->Go->isEnabled());
}

// A FIFO as the start file, as the set it names or as the set's comment file never holds
// up the start: each is refused at once, as a file that cannot be opened. The start
// runs in a child process under a time limit, so a wait would show as a failure.
TEST_F(StartUp, AFifoInPlaceOfAFileDoesNotHoldUpTheStart) {
  const std::string folder = FreshFolder();
  const std::string fifo = folder + "/pipe.tvx";
  ASSERT_EQ(0, mkfifo(fifo.c_str(), 0600));
  const std::string name = folder + "/ring.tvx";
  WriteBytes(name, TRecordBytes().Particle(5, 1, 1, 1).Bytes);
  ASSERT_EQ(0, mkfifo((folder + "/ring.txt").c_str(), 0600));

  TChildEnd end = RunInChild([&] {
    WriteStartFileContent(fifo);
    CreateMainWindow();
    EXPECT_TRUE(dialogs.Errors.empty());
    EXPECT_EQ(MainForm->FName->Text(), "The easy square");
    EXPECT_EQ(PresentCount(), 4);
    ExpectCompletedStart();

    WriteStartFileContent(name);
    CreateMainWindow();
    EXPECT_TRUE(dialogs.Errors.empty());
    EXPECT_EQ(PresentCount(), 1);
    EXPECT_EQ(MainForm->Comment->Text(), "No Comment");
    ExpectCompletedStart();

    // The start file itself a FIFO: it can be neither read nor made anew.
    RemoveStartFile();
    ASSERT_EQ(0, mkfifo(StartFilePath().c_str(), 0600));
    CreateMainWindow();
    ASSERT_EQ(dialogs.Errors.size(), 1u);
    EXPECT_EQ(dialogs.Errors[0], "File access denied.");
    EXPECT_EQ(ImageMode, 1);
    EXPECT_FALSE(MainForm->Go->isEnabled());
    RemoveStartFile();
  });
  EXPECT_EQ(end, TChildEnd::Passed) << (end == TChildEnd::TimedOut ? "the start waited" : "");
}

}  // namespace

// The help layer, the Help menu and the About box.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <unistd.h>

#include "editor/Edit.h"
#include "model/Global.h"
#include "platform/qt/Help.h"
#include "support/FakeDialogs.h"
#include "support/FileFixtures.h"
#include "support/WindowTest.h"
#include "ui/About.h"
#include "ui/Main.h"

namespace {

// Turns on recording so each test can read RecordedHelpCalls; TearDown deletes any help message
// window, clears the folders and the help file, and stops recording so nothing reaches the next
// test.
class HelpLayer : public ::testing::Test {
 protected:
  void SetUp() override {
    RecordHelpForTesting(true);
    SetHelpFile("");
    // Two fresh folders give each test distinct search roots, and the tests list them in the order
    // first, then second.
    first = FreshFolder();
    second = FreshFolder();
  }
  void TearDown() override {
    delete HelpMessageWindow();
    SetHelpFoldersForTesting({});
    RecordHelpForTesting(false);
    SetHelpFile("");
  }
  TFakeDialogs dialogs;
  std::string first, second;
};

TEST_F(HelpLayer, ContentsOpensTheFileFoundInTheProgramsFolders) {
  WriteBytes(second + "/Only.HLP", "x");
  WriteBytes(first + "/Both.HLP", "x");
  WriteBytes(second + "/Both.HLP", "x");
  // Both.HLP exists in each folder, so the expected path for it shows that the earlier folder in
  // the list wins; Only.HLP can only be found in second.
  SetHelpFoldersForTesting({first, second});
  const struct {
    const char* file;
    std::string opened;
  } cases[] = {{"Only.HLP", second + "/Only.HLP"}, {"Both.HLP", first + "/Both.HLP"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    // The record is cleared for each case, so a size of one counts only this case's call.
    RecordedHelpCalls().clear();
    SetHelpFile(c.file);
    // When a file is found, the call is expected to return true and record both the path opened
    // and the bare name set.
    EXPECT_TRUE(HelpCommand(HELP_CONTENTS, 0));
    ASSERT_EQ(RecordedHelpCalls().size(), 1u);
    EXPECT_EQ(RecordedHelpCalls()[0].Opened, c.opened);
    EXPECT_EQ(RecordedHelpCalls()[0].HelpFile, c.file);
  }
  EXPECT_TRUE(dialogs.Informations.empty());
}

// The help system's message is up, alone, and names the file.
void ExpectHelpMessageNaming(const std::string& name) {
  QMessageBox* message = HelpMessageWindow();
  ASSERT_NE(message, nullptr);
  EXPECT_TRUE(message->isVisible());
  EXPECT_NE(message->text().toStdString().find(name), std::string::npos);
  int shown = 0;
  // Every visible top-level message box is counted, so any second box shown beside the help
  // message fails the check.
  for (QWidget* w : QApplication::topLevelWidgets()) shown += qobject_cast<QMessageBox*>(w) && w->isVisible();
  EXPECT_EQ(shown, 1) << "one at a time";
  // No active modal widget means the message is modeless and the main window keeps taking input
  // while it is up.
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(HelpLayer, AMissingFileIsReportedAndNothingOpened) {
  SetHelpFoldersForTesting({first});
  WriteBytes(second + "/Elsewhere.HLP", "x");
  // Only bare names are looked up: a name with folders in it reaches nowhere.
  const std::string escaping = "../" + std::filesystem::path(second).filename().string() + "/Elsewhere.HLP";
  for (const std::string& name : {std::string("Absent.HLP"), escaping, second + "/Elsewhere.HLP"}) {
    SCOPED_TRACE(name);
    RecordedHelpCalls().clear();
    dialogs.Informations.clear();
    SetHelpFile(name);
    EXPECT_FALSE(HelpCommand(HELP_CONTENTS, 0));
    ASSERT_EQ(RecordedHelpCalls().size(), 1u);
    EXPECT_EQ(RecordedHelpCalls()[0].Opened, "");
    ExpectHelpMessageNaming(name);
    // A failed lookup leaves the help file set to the name that failed, rather than clearing it.
    EXPECT_EQ(HelpFile(), name);
  }
  EXPECT_TRUE(dialogs.Informations.empty()) << "the help system's own message, not the program's";
}

TEST_F(HelpLayer, AFileInTheWorkingDirectoryIsNotOpened) {
  WriteBytes("HlpEPESuk.HLP", "planted");  // the tests run in their own working folder
  SetHelpFile("HlpEPESuk.HLP");
  EXPECT_FALSE(HelpCommand(HELP_CONTENTS, 0));
  ASSERT_EQ(RecordedHelpCalls().size(), 1u);
  EXPECT_EQ(RecordedHelpCalls()[0].Opened, "");
  ExpectHelpMessageNaming("HlpEPESuk.HLP");
  std::remove("HlpEPESuk.HLP");
}

TEST_F(HelpLayer, TheExecutablesFolderIsSearched) {
  // The process id in the name keeps runs that share the executable's folder from colliding.
  const std::string name = "tolvo-probe-" + std::to_string(getpid()) + ".HLP";
  const std::string beside = QCoreApplication::applicationDirPath().toStdString() + "/" + name;
  WriteBytes(beside, "x");
  SetHelpFile(name);
  // The result is kept and the probe file is removed before any assertion, so a failing ASSERT
  // cannot leave the file beside the executable.
  const bool opened = HelpCommand(HELP_CONTENTS, 0);
  std::remove(beside.c_str());
  EXPECT_TRUE(opened);
  ASSERT_EQ(RecordedHelpCalls().size(), 1u);
  EXPECT_EQ(RecordedHelpCalls()[0].Opened, beside);
}

TEST_F(HelpLayer, AnEmptyHelpFileOrAnotherCommandDoesNothing) {
  WriteBytes(first + "/Some.HLP", "x");
  SetHelpFoldersForTesting({first});
  // The help file is still empty from SetUp, so the contents command returns false even though
  // Some.HLP can be found.
  EXPECT_FALSE(HelpCommand(HELP_CONTENTS, 0));
  SetHelpFile("Some.HLP");
  // With a findable file set, command 1 is expected to return false and open nothing.
  EXPECT_FALSE(HelpCommand(1, 0));
  // Both calls are still recorded, but neither has an Opened path, and neither shows a dialog or a
  // message window.
  ASSERT_EQ(RecordedHelpCalls().size(), 2u);
  for (const THelpCall& call : RecordedHelpCalls()) EXPECT_EQ(call.Opened, "");
  EXPECT_TRUE(dialogs.Informations.empty());
  EXPECT_EQ(HelpMessageWindow(), nullptr);
}

// Runs action once the About box is showing, inside its modal loop.
void WhenAboutShows(std::function<void()> action) {
  // The zero-delay timer fires once an event loop runs, which for exec() is inside the box's modal
  // loop. Until the box is visible, each callback arms a new timer rather than recursing on the
  // stack. Using AboutBox as the context object drops the callback if the box is deleted.
  QTimer::singleShot(0, AboutBox, [action] {
    if (!AboutBox->isVisible()) return WhenAboutShows(action);
    action();
  });
}

// Adds the main window, the edit dialog and the About box, and writes the three help files into
// first, which is the only search folder.
class HelpMenu : public HelpLayer {
 protected:
  void SetUp() override {
    HelpLayer::SetUp();
    CreateMainWindow();
    EditDlg = new TEditDlg();
    AboutBox = new TAboutBox();
    for (const char* file : {"HlpEPESuk.HLP", "HlpEPESru.HLP", "HlpEPESpl.HLP"})
      WriteBytes(first + "/" + file, "help");
    SetHelpFoldersForTesting({first});
  }
};

TEST_F(HelpMenu, EachCommandOpensItsOwnFileWithOneContentsCommand) {
  const struct {
    // A pointer to member lets one table name the action of whichever main window SetUp created.
    QAction* TMainForm::*item;
    const char* file;
  } cases[] = {
      {&TMainForm::Help1, "HlpEPESuk.HLP"},
      {&TMainForm::RusHelp, "HlpEPESru.HLP"},
      {&TMainForm::PolHelp, "HlpEPESpl.HLP"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    RecordedHelpCalls().clear();
    // The step count and the current file name are captured before triggering, to show that a help
    // item leaves both of them alone.
    const int32_t steps = StepCount;
    const std::string name = CurrentFileName;
    (MainForm->*c.item)->trigger();
    // Each item must issue exactly one contents call, with data 0, that opens its own file from
    // first and leaves that file as the help file.
    ASSERT_EQ(RecordedHelpCalls().size(), 1u);
    const THelpCall& call = RecordedHelpCalls()[0];
    EXPECT_EQ(call.Command, HELP_CONTENTS);
    EXPECT_EQ(call.Data, 0);
    EXPECT_EQ(call.Opened, first + "/" + c.file);
    EXPECT_EQ(HelpFile(), c.file);
    EXPECT_EQ(StepCount, steps);
    EXPECT_EQ(CurrentFileName, name);
  }
  EXPECT_TRUE(dialogs.Informations.empty());
  EXPECT_TRUE(dialogs.Errors.empty());
}

TEST_F(HelpMenu, TheHelpFileStaysUntilAnotherCommandSetsOne) {
  MainForm->RusHelp->trigger();
  // This must be armed before About1 is triggered, because trigger blocks in the box's modal loop
  // until OK closes it.
  WhenAboutShows([] { AboutBox->OKButton->click(); });
  MainForm->About1->trigger();
  MainForm->Save1->trigger();
  EXPECT_EQ(HelpFile(), "HlpEPESru.HLP");
  MainForm->PolHelp->trigger();
  EXPECT_EQ(HelpFile(), "HlpEPESpl.HLP");
}

TEST_F(HelpMenu, AMissingHelpFileChangesNothingElse) {
  // Pointing the search at second, which holds no help files, makes every help item miss.
  SetHelpFoldersForTesting({second});
  MainForm->RusHelp->trigger();
  EXPECT_EQ(HelpFile(), "HlpEPESru.HLP");
  ExpectHelpMessageNaming("HlpEPESru.HLP");
  EXPECT_TRUE(dialogs.Informations.empty());
  EXPECT_TRUE(dialogs.Errors.empty());
}

TEST_F(HelpMenu, ARunKeepsSteppingWhileTheMissingFilesMessageIsUp) {
  SetHelpFoldersForTesting({second});
  // An empty start file is written before the square set is loaded.
  WriteStartFileContent("");
  MainForm->Daons1->trigger();  // the square set, Go enabled
  ASSERT_TRUE(ShowActive());
  int32_t atMessage = -1, whileUp = -1;
  std::string secondMessage;
  // The zero-delay timer fires after Go->click() below has started the run, so the help item is
  // triggered while steps are being taken.
  QTimer::singleShot(0, MainForm, [&] {
    MainForm->RusHelp->trigger();
    atMessage = StepCount;
    // After 150 ms the step count must have grown past its value when the message appeared, which
    // shows the run kept stepping under the message.
    QTimer::singleShot(150, MainForm, [&] {
      whileUp = StepCount;
      // A second command while it is up: the same window says the new news.
      QMessageBox* first = HelpMessageWindow();
      MainForm->PolHelp->trigger();
      EXPECT_EQ(HelpMessageWindow(), first);
      ExpectHelpMessageNaming("HlpEPESpl.HLP");
      // The window takes input: Stop is clicked while the message is up.
      QTest::mouseClick(MainForm->Go, Qt::LeftButton);
    });
  });
  // After 20 seconds this sets Stopped as a fallback for the run started below; the test also
  // checks that Stopped is 1 afterwards.
  QTimer::singleShot(20000, MainForm, [] { Stopped = 1; });
  // The click is expected to return only after the run stops, so the timers above fire inside it.
  MainForm->Go->click();
  EXPECT_GE(atMessage, 0);
  EXPECT_GT(whileUp, atMessage);
  EXPECT_EQ(Stopped, 1);
  ASSERT_NE(HelpMessageWindow(), nullptr);
  EXPECT_TRUE(HelpMessageWindow()->isVisible());
  EXPECT_TRUE(dialogs.Informations.empty());

  // OK closes it; the next missing file opens a new one.
  QTest::keyClick(HelpMessageWindow(), Qt::Key_Return);
  QApplication::processEvents();
  // Closing may finish only after further events, so the test waits up to two seconds for
  // HelpMessageWindow to report none.
  EXPECT_TRUE(QTest::qWaitFor([] { return HelpMessageWindow() == nullptr; }, 2000));
  MainForm->RusHelp->trigger();
  ExpectHelpMessageNaming("HlpEPESru.HLP");
}

// Uses HelpMenu's setup, so the About box already exists when each test starts.
class AboutBoxTest : public HelpMenu {};

TEST_F(AboutBoxTest, ShowsTheProductAndItsVersion) {
  EXPECT_EQ(AboutBox->windowTitle(), "About");
  // These are the box's design sizes and places, in pixels.
  EXPECT_EQ(AboutBox->size(), QSize(343, 222));
  EXPECT_EQ(AboutBox->ProductName->text(), "Tolvo");
  EXPECT_EQ(AboutBox->ProductName->palette().color(QPalette::WindowText), QColor(255, 0, 0));
  EXPECT_EQ(AboutBox->ProductName->font().pixelSize(), 24);
  EXPECT_EQ(AboutBox->Version->text(), "Version 1.1");
  EXPECT_EQ(AboutBox->OKButton->text(), "OK");
  EXPECT_TRUE(AboutBox->OKButton->isDefault());
  EXPECT_EQ(AboutBox->OKButton->geometry(), QRect(135, 188, 75, 25));
  EXPECT_EQ(AboutBox->Panel1->geometry(), QRect(8, 8, 329, 169));
  // Both pictures are drawn, not empty; the program icon is stretched to its image.
  for (QLabel* image : {AboutBox->Image1, AboutBox->ProgramIcon}) {
    const QImage picture = image->pixmap().toImage();
    ASSERT_FALSE(picture.isNull());
    int opaque = 0;
    for (int y = 0; y < picture.height(); ++y)
      for (int x = 0; x < picture.width(); ++x) opaque += qAlpha(picture.pixel(x, y)) > 0;
    EXPECT_GT(opaque, 200);
  }
  EXPECT_TRUE(AboutBox->ProgramIcon->hasScaledContents());
  EXPECT_FALSE(ProgramIcon().isNull());
}

TEST_F(AboutBoxTest, ClosesWithOkByMouseEnterOrSpaceAndWithCancelByTheCloseBox) {
  // The expected exec() result is 1 for each of the three OK routes and 2 for the close box.
  const struct {
    const char* label;
    std::function<void()> close;
    int result;
  } cases[] = {
      {"click", [] { QTest::mouseClick(AboutBox->OKButton, Qt::LeftButton); }, 1},
      {"Enter", [] { QTest::keyClick(AboutBox, Qt::Key_Return); }, 1},
      {"Space", [] { QTest::keyClick(AboutBox->OKButton, Qt::Key_Space); }, 1},
      {"close box", [] { AboutBox->close(); }, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    bool openAfterEscape = false;
    // Escape is sent to the box and then to the focused OK button, and the box must still be
    // visible afterwards: Escape is not a way to close it.
    WhenAboutShows([&] {
      AboutBox->activateWindow();
      AboutBox->OKButton->setFocus();
      QTest::keyClick(AboutBox, Qt::Key_Escape);
      QTest::keyClick(AboutBox->OKButton, Qt::Key_Escape);
      openAfterEscape = AboutBox->isVisible();
      c.close();
    });
    // If a close route fails, done(-1) ends the modal loop after five seconds, so exec() returns
    // -1 and the comparison fails instead of hanging.
    QTimer::singleShot(5000, AboutBox, [] { AboutBox->done(-1); });  // a box that stays open fails
    EXPECT_EQ(AboutBox->exec(), c.result);
    EXPECT_TRUE(openAfterEscape);
  }
}

TEST_F(AboutBoxTest, HoldsARunUntilItCloses) {
  WriteStartFileContent("");
  MainForm->Daons1->trigger();  // the square set, Go enabled
  ASSERT_TRUE(MainForm->Go->isEnabled());
  int32_t atOpen = -1, whileOpen = -1, atClose = -1, afterClose = -1;
  // Everything here runs inside the run that Go->click() starts below.
  QTimer::singleShot(0, MainForm, [&] {
    WhenAboutShows([&] {
      atOpen = StepCount;
      QTimer::singleShot(150, AboutBox, [&] {
        whileOpen = StepCount;
        QTest::mouseClick(AboutBox->OKButton, Qt::LeftButton);
      });
    });
    // trigger blocks in the box's modal loop, so atClose is read only once the box has closed.
    MainForm->About1->trigger();
    atClose = StepCount;
    QTimer::singleShot(100, MainForm, [&] {
      afterClose = StepCount;
      MainForm->Go->click();  // Stop
    });
  });
  QTimer::singleShot(20000, MainForm, [] { Stopped = 1; });
  MainForm->Go->click();
  EXPECT_GE(atOpen, 0);
  // The step count is the same at opening, 150 ms later and at closing, so the run is held while
  // the box is up; 100 ms after closing it has moved on.
  EXPECT_EQ(whileOpen, atOpen);
  EXPECT_EQ(atClose, atOpen);
  EXPECT_GT(afterClose, atClose);
  EXPECT_EQ(Stopped, 1);
}

}  // namespace

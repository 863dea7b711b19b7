// The edition's Help menu: "English Help" does nothing; the other two help commands
// and the About box are the standard build's.
#include <gtest/gtest.h>

#include <QLabel>

#include "editor/Edit.h"
#include "platform/qt/Help.h"
#include "support/FakeDialogs.h"
#include "support/FileFixtures.h"
#include "support/WindowTest.h"
#include "ui/About.h"
#include "ui/Main.h"

namespace {

// Each test gets help calls recorded rather than opened, no help file chosen, and a fresh folder
// holding all three help files as the only place searched.
class EditionHelp : public ::testing::Test {
 protected:
  void SetUp() override {
    RecordHelpForTesting(true);
    SetHelpFile("");
    folder = FreshFolder();
    // The file contents do not matter here: what counts is that each file exists in the searched
    // folder, so a command records its folder-qualified path.
    for (const char* file : {"HlpEPESuk.HLP", "HlpEPESru.HLP", "HlpEPESpl.HLP"})
      WriteBytes(folder + "/" + file, "help");
    SetHelpFoldersForTesting({folder});
    CreateMainWindow();
    EditDlg = new TEditDlg();
    AboutBox = new TAboutBox();
  }
  void TearDown() override {
    // Clears the search folders and stops recording, so tests run later in the same program are
    // unaffected.
    SetHelpFoldersForTesting({});
    RecordHelpForTesting(false);
  }
  TFakeDialogs dialogs;
  std::string folder;
};

TEST_F(EditionHelp, EnglishHelpOpensNothingAndKeepsTheHelpFile) {
  // Starting from no help file and from each other command's file, English Help records no call
  // and keeps the current help file.
  for (const char* before : {"", "HlpEPESru.HLP", "HlpEPESpl.HLP"}) {
    SCOPED_TRACE(before);
    SetHelpFile(before);
    RecordedHelpCalls().clear();
    MainForm->Help1->trigger();
    EXPECT_TRUE(RecordedHelpCalls().empty());
    EXPECT_EQ(HelpFile(), before);
  }
  EXPECT_TRUE(MainForm->Help1->isEnabled());
  EXPECT_TRUE(MainForm->Help1->isVisible());
  EXPECT_TRUE(dialogs.Informations.empty());
}

TEST_F(EditionHelp, TheOtherHelpCommandsOpenTheirFiles) {
  MainForm->RusHelp->trigger();
  MainForm->PolHelp->trigger();
  ASSERT_EQ(RecordedHelpCalls().size(), 2u);
  EXPECT_EQ(RecordedHelpCalls()[0].Opened, folder + "/HlpEPESru.HLP");
  EXPECT_EQ(RecordedHelpCalls()[1].Opened, folder + "/HlpEPESpl.HLP");
  // The help file keeps only the bare name from the last command, without its folder.
  EXPECT_EQ(HelpFile(), "HlpEPESpl.HLP");
}

TEST_F(EditionHelp, TheAboutBoxReadsTolvo) {
  EXPECT_EQ(AboutBox->ProductName->text(), "Tolvo");
  EXPECT_EQ(AboutBox->Version->text(), "Version 1.1");
}

}  // namespace

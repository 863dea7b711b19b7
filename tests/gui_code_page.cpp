// Names and comments under a locale whose code page is not UTF-8: shown, taken from
// the file dialog and written in that code page. The locale (de_DE.ISO-8859-1) is made
// with localedef in the test's folder, and the window tests run in a child program
// started under it; under the "C" locale everything stays UTF-8.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "editor/Edit.h"
#include "model/Global.h"
#include "platform/CodePage.h"
#include "platform/Errors.h"
#include "platform/Files.h"
#include "platform/qt/Help.h"
#include "platform/qt/LocalText.h"
#include "support/ChildProcess.h"
#include "support/FakeDialogs.h"
#include "support/FileFixtures.h"
#include "support/WindowTest.h"
#include "ui/About.h"
#include "ui/Main.h"

extern char** environ;

namespace {

// The locale the child program runs under, in its environment.
const char* const ChildLocale = "TOLVO_TEST_CHILD_LOCALE";

// Makes de_DE.ISO-8859-1 in folder; false, and why, where it cannot be made here.
bool MakeLatin1Locale(const std::string& folder, std::string& why) {
  if (std::system("command -v localedef >/dev/null 2>&1") != 0) {
    why = "localedef is missing";
    return false;
  }
  const std::string made = folder + "/de_DE.ISO-8859-1";
  const std::string command = "localedef -i de_DE -f ISO-8859-1 '" + made + "' >/dev/null 2>&1";
  if (std::system(command.c_str()) != 0 || !PathExists(made + "/LC_CTYPE")) {
    why = "localedef cannot make de_DE.ISO-8859-1: the locale sources (package locales) are missing";
    return false;
  }
  return true;
}

// Runs the tests that filter names in this program (or in a copy of it) again, in a
// child started with the locale's variables replaced by locale (and LOCPATH by locales,
// where given).
TChildEnd RunUnderLocale(const std::string& filter, const std::string& locale, const std::string& locales,
                         const std::string& copy = "/proc/self/exe") {
  std::vector<std::string> variables;
  for (char** v = environ; *v; ++v) {
    const std::string variable = *v;
    if (variable.rfind("LC_", 0) == 0 || variable.rfind("LANG", 0) == 0 || variable.rfind("LOCPATH=", 0) == 0)
      continue;
    variables.push_back(variable);
  }
  variables.push_back("LC_ALL=" + locale);
  if (!locales.empty()) variables.push_back("LOCPATH=" + locales);
  variables.push_back(std::string(ChildLocale) + "=" + locale);
  return RunInChild(
      [&] {
        std::vector<char*> env;
        for (std::string& v : variables) env.push_back(v.data());
        env.push_back(nullptr);
        std::string program = copy, only = "--gtest_filter=" + filter;
        char* argv[] = {program.data(), only.data(), nullptr};
        execve(argv[0], argv, env.data());
        ADD_FAILURE() << "cannot start the child program";
      },
      120);
}

TEST(CodePageLocale, Latin1LocaleShowsTakesAndWritesItsCodePage) {
  const std::string locales = FreshFolder();
  std::string why;
  if (!MakeLatin1Locale(locales, why)) GTEST_SKIP() << why;
  EXPECT_EQ(RunUnderLocale("Latin1Window.*", "de_DE.ISO-8859-1", locales), TChildEnd::Passed);
}

TEST(CodePageLocale, HelpIsFoundBesideAProgramWhoseFolderNameTheCodePageLacks) {
  const std::string locales = FreshFolder();
  std::string why;
  if (!MakeLatin1Locale(locales, why)) GTEST_SKIP() << why;
  const std::string folder = FreshFolder() + "/\xD0\x96 Hilfe";  // a Cyrillic letter, in UTF-8
  std::filesystem::create_directory(folder);
  std::filesystem::copy_file("/proc/self/exe", folder + "/gui_code_page");
  WriteBytes(folder + "/HlpEPESuk.HLP", "x");
  EXPECT_EQ(RunUnderLocale("Latin1Help.*", "de_DE.ISO-8859-1", locales, folder + "/gui_code_page"),
            TChildEnd::Passed);
}

TEST(CodePageLocale, TheCLocaleKeepsUtf8) {
  EXPECT_EQ(RunUnderLocale("CLocaleWindow.*", "C", ""), TChildEnd::Passed);
}

// Answers the questions as the fake does, but shows Qt's own file dialog for a save,
// and types typed into it once it shows.
class TQtSaveDialog : public TFakeDialogs {
 public:
  QString Typed;
  bool SaveFile(QWidget* parent, std::string& fileName) override {
    QTimer::singleShot(0, [this] {
      auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      ASSERT_NE(dialog, nullptr);
      auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
      ASSERT_NE(name, nullptr);
      name->setText(Typed);
      static_cast<QDialog*>(dialog)->accept();
    });
    SetDialogs(nullptr);
    const bool chosen = Dialogs().SaveFile(parent, fileName);
    SetDialogs(this);
    return chosen;
  }
};

// A window test that runs only in the child started under its locale.
class ChildWindow : public ::testing::Test {
 protected:
  void StartUnder(const char* locale) {
    const char* running = std::getenv(ChildLocale);
    if (!running || std::string(running) != locale)
      GTEST_SKIP() << "runs in a child program under the " << locale << " locale (CodePageLocale)";
    folder = FreshFolder();
  }
  void StartWindow() {
    CreateMainWindow();
    EditDlg = new TEditDlg();
    AboutBox = new TAboutBox();
  }
  // Opens a set and shows the window with the memo's page in front.
  void OpenShown(const std::string& name) {
    StartWindow();
    dialogs.OpenAnswers.push_back(name);
    MainForm->Open1->trigger();
    ASSERT_TRUE(ShowActive());
    MainForm->PageControl->setCurrentWidget(MainForm->TabSheet2);
  }
  // Types a text at the memo's end and leaves it, the question answered Yes.
  void TypeAndLeave(const QString& typed) {
    MainForm->Comment->setFocus();
    QApplication::processEvents();
    QTest::keyClick(MainForm->Comment, Qt::Key_End, Qt::ControlModifier);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, typed);
    QApplication::sendEvent(MainForm->Comment, &press);
    dialogs.ConfirmAnswers.push_back(true);
    MainForm->FName->setFocus();
    QApplication::processEvents();
  }
  QString Shown(const std::string& utf8) const { return QString::fromUtf8(folder + utf8); }
  // What a field shows, as UTF-8.
  static std::string ShownIn(const QLineEdit* field) { return field->text().toStdString(); }

  TQtSaveDialog dialogs;
  std::string folder;
  const std::string record = TRecordBytes().Particle(1, 1, 2, 3).Bytes;
};

class Latin1Window : public ChildWindow {
 protected:
  void SetUp() override {
    StartUnder("de_DE.ISO-8859-1");
    if (IsSkipped()) return;
    ASSERT_EQ(LocaleCodePage().Name(), "ISO-8859-1");
  }
};

TEST_F(Latin1Window, AStartFileNameInTheCodePageLoadsAndShows) {
  WriteBytes(folder + "/caf\xE9.tvx", record);
  WriteBytes(folder + "/caf\xE9.txt", "Gr\xFC\xDF" "e\r\n");
  WriteStartFileContent(folder + "/caf\xE9.tvx");
  StartWindow();
  EXPECT_EQ(ImageMode, 0);
  EXPECT_EQ(X[1], 1);
  EXPECT_EQ(ShownIn(MainForm->FName), folder + "/caf\xC3\xA9.tvx");
  EXPECT_EQ(MainForm->Comment->toPlainText().toStdString(), "Gr\xC3\xBC\xC3\x9F" "e\n");
}

TEST_F(Latin1Window, SaveAsCreatesATypedNameInTheCodePage) {
  WriteBytes(folder + "/ring.tvx", record);
  OpenShown(folder + "/ring.tvx");
  dialogs.Typed = Shown("/M\xC3\xBCll");
  MainForm->Saveas1->trigger();
  ASSERT_TRUE(dialogs.Errors.empty()) << dialogs.Errors[0];
  EXPECT_EQ(CurrentFileName, folder + "/M\xFCll.tvx");
  EXPECT_EQ(ReadBytes(StartFilePath()), folder + "/M\xFCll.tvx");
  EXPECT_EQ(ShownIn(MainForm->FName), folder + "/M\xC3\xBCll.tvx");
  EXPECT_EQ(FolderEntries(folder), (std::vector<std::string>{"M\xFCll.tvx", "ring.tvx"}));
  EXPECT_TRUE(PathExists(folder + "/M\xFCll.tvx") && ReadBytes(folder + "/M\xFCll.tvx") == record);
}

TEST_F(Latin1Window, ACommentIsWrittenInTheCodePageWhateverItHeld) {
  const struct {
    const char* label;
    std::string comment;
  } cases[] = {
      {"ASCII", "plain\r\n"},
      {"Latin-1", "Gr\xFC\xDF" "e "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    WriteBytes(folder + "/ring.tvx", record);
    WriteBytes(folder + "/ring.txt", c.comment);
    OpenShown(folder + "/ring.tvx");
    TypeAndLeave(QString::fromUtf8("\xC3\xBC"));  // in the code page
    EXPECT_EQ(ReadBytes(folder + "/ring.txt"), c.comment + "\xFC");
    TypeAndLeave(QString::fromUtf8("\xD0\xB6"));  // not in it
    EXPECT_EQ(dialogs.Errors, std::vector<std::string>{"The comment holds characters its file cannot store."});
    EXPECT_EQ(ReadBytes(folder + "/ring.txt"), c.comment + "\xFC");
    dialogs.Errors.clear();
  }
}

TEST_F(Latin1Window, AChosenNameIsInTheCodePageUnlessTheDialogListedItInUtf8) {
  WriteBytes(folder + "/Stra\xC3\x9F" "e.tvx", record);  // only in the form Qt lists
  WriteBytes(folder + "/\xD0\x96.tvx", record);
  WriteBytes(folder + "/caf\xE9.tvx", record);  // in both forms
  WriteBytes(folder + "/caf\xC3\xA9.tvx", record);
  const struct {
    const char* chosen;  // UTF-8
    const char* name;
  } cases[] = {
      {"/Stra\xC3\x9F" "e.tvx", "/Stra\xC3\x9F" "e.tvx"},
      {"/\xD0\x96.tvx", "/\xD0\x96.tvx"},
      {"/caf\xC3\xA9.tvx", "/caf\xE9.tvx"},
      {"/M\xC3\xBCll.tvx", "/M\xFCll.tvx"},
  };
  for (const auto& c : cases) EXPECT_EQ(ChosenFileName(Shown(c.chosen)), folder + c.name) << c.chosen;
  try {
    ChosenFileName(Shown("/\xD0\x96uk.tvx"));
    ADD_FAILURE() << "a name the code page cannot store was taken";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "The file name holds characters the locale's code page cannot store");
  }
}

// The help layer of a copy of this program, run under the Latin-1 locale.
class Latin1Help : public Latin1Window {
 protected:
  void TearDown() override {
    RecordHelpForTesting(false);
    SetHelpFile("");
  }
};

TEST_F(Latin1Help, TheProgramsFolderIsSearchedByTheNameItHasOnTheDisk) {
  char self[PATH_MAX];
  const ssize_t length = readlink("/proc/self/exe", self, sizeof self);
  ASSERT_GT(length, 0);
  const std::string program(self, static_cast<size_t>(length));
  const std::string own = program.substr(0, program.rfind('/'));
  RecordHelpForTesting(true);
  SetHelpFile("HlpEPESuk.HLP");
  ASSERT_FALSE(HelpFolders().empty());
  EXPECT_EQ(HelpFolders()[0], own);
  EXPECT_TRUE(HelpCommand(HELP_CONTENTS, 0));
  ASSERT_EQ(RecordedHelpCalls().size(), 1u);
  EXPECT_EQ(RecordedHelpCalls()[0].Opened, own + "/HlpEPESuk.HLP");
}

class CLocaleWindow : public ChildWindow {
 protected:
  void SetUp() override { StartUnder("C"); }
};

TEST_F(CLocaleWindow, NamesAndCommentsStayUtf8) {
  EXPECT_TRUE(LocaleCodePage().IsUtf8());
  WriteBytes(folder + "/caf\xC3\xA9.tvx", record);
  WriteBytes(folder + "/caf\xC3\xA9.txt", "Gr\xC3\xBC\xC3\x9F" "e");
  WriteStartFileContent(folder + "/caf\xC3\xA9.tvx");
  StartWindow();
  EXPECT_EQ(ShownIn(MainForm->FName), folder + "/caf\xC3\xA9.tvx");
  EXPECT_EQ(MainForm->Comment->toPlainText().toStdString(), "Gr\xC3\xBC\xC3\x9F" "e");
}

}  // namespace

// Modal windows and the keyboard: once a dialog or a message box closes, the window
// that was active before it is active again, so its keys and shortcuts work at once,
// without a click (a window manager would see to it; a bare X server does not).
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <functional>

#include "editor/Edit.h"
#include "model/Global.h"
#include "support/FileFixtures.h"
#include "support/WindowTest.h"
#include "ui/About.h"
#include "ui/Main.h"

namespace {

// Runs action on the modal window once it shows, inside its own modal loop.
void WhenModal(std::function<void(QWidget*)> action, int tries = 500) {
  QTimer::singleShot(10, [action, tries] {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || !modal->isVisible()) {
      if (tries > 0) WhenModal(action, tries - 1);
      else ADD_FAILURE() << "no modal window showed";
      return;
    }
    action(modal);
  });
}

void ClickFirstButton(QWidget* modal) {
  auto* box = qobject_cast<QMessageBox*>(modal);
  ASSERT_NE(box, nullptr);
  box->buttons().first()->click();
}

// Whether F6, the shortcut of "ShowSpin" (which draws nothing), reaches the main window.
bool ShortcutsWork() {
  const bool before = Spin;
  QTest::keyClick(MainForm, Qt::Key_F6);
  const bool works = Spin != before;
  if (works) QTest::keyClick(MainForm, Qt::Key_F6);
  return works;
}

class Activation : public ::testing::Test {
 protected:
  // The easy square under a missing file's name; all three windows, as at a start.
  void SetUp() override {
    WriteStartFileContent(FreshFolder() + "/missing.tvx");
    CreateMainWindow();
    EditDlg = new TEditDlg();
    AboutBox = new TAboutBox();
    ASSERT_TRUE(ShowActive());
    ASSERT_TRUE(ShortcutsWork());
  }
  void TearDown() override { ResetSharedState(); }
};

TEST_F(Activation, TheMainWindowHasTheKeyboardAgainAfterEachModalWindow) {
  const struct {
    const char* label;
    QAction* command;
    std::function<void(QWidget*)> close;
  } cases[] = {
      {"the value editor, Escape", MainForm->New1,
       [](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); }},
      {"the open dialog, cancelled", MainForm->Open1,
       [](QWidget* w) { static_cast<QDialog*>(w)->reject(); }},
      {"the information box of Taons", MainForm->Daons1, ClickFirstButton},
      {"the About box, OK", MainForm->About1,
       [](QWidget* w) { static_cast<TAboutBox*>(w)->OKButton->click(); }},
  };
  RemoveStartFile();  // Taons then only shows its box
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    ASSERT_TRUE(ShowActive());
    WhenModal(c.close);
    c.command->trigger();
    QTest::qWait(50);
    EXPECT_EQ(QApplication::activeWindow(), MainForm);
    EXPECT_TRUE(ShortcutsWork());
  }
}

TEST_F(Activation, ABoxRightAfterAnotherDialogGivesTheKeyboardBackToo) {
  // Open of a set that cannot be drawn: the file dialog closes, and before the window
  // is active again the drawing's error box shows.
  const std::string set = FreshFolder() + "/far.tvx";
  WriteBytes(set, TRecordBytes().Particle(1, 1E30L, 0, 0).Bytes);
  int boxes = 0;
  WhenModal([&](QWidget* dialog) {
    auto* files = qobject_cast<QFileDialog*>(dialog);
    ASSERT_NE(files, nullptr);
    auto* name = files->findChild<QLineEdit*>("fileNameEdit");
    ASSERT_NE(name, nullptr);
    name->setText(QString::fromStdString(set));
    WhenModal([&](QWidget* box) {
      ++boxes;
      ClickFirstButton(box);
    });
    static_cast<QDialog*>(files)->accept();
  });
  MainForm->Open1->trigger();
  QTest::qWait(50);
  EXPECT_EQ(boxes, 1);
  EXPECT_EQ(CurrentFileName, set);
  EXPECT_EQ(QApplication::activeWindow(), MainForm);
  EXPECT_TRUE(ShortcutsWork());
}

TEST_F(Activation, AnErrorBoxGivesTheKeyboardBackToTheEditorAndTheEditorToTheRun) {
  bool editorActive = false, mainActive = false, shortcutsWork = false;
  WhenModal([&](QWidget* editor) {
    EditDlg->EditX->SetText("1-2");
    WhenModal(ClickFirstButton);  // the error box of "&Yes"
    EditDlg->Submit->click();
    QTest::qWait(50);
    editorActive = QApplication::activeWindow() == editor;
    // The run goes on after the editor: its next round looks at the keyboard and stops.
    QTimer::singleShot(50, MainForm, [&] {
      mainActive = QApplication::activeWindow() == MainForm;
      shortcutsWork = ShortcutsWork();
      MainForm->Go->click();
    });
    QTest::keyClick(editor, Qt::Key_Escape);  // Cancel
  });
  // During a run, as a user opens the editor between two steps.
  QTimer::singleShot(0, MainForm, [] { QTest::keyClick(MainForm, Qt::Key_F2); });
  MainForm->Go->click();
  EXPECT_TRUE(editorActive);
  EXPECT_TRUE(mainActive);
  EXPECT_TRUE(shortcutsWork);
  EXPECT_EQ(Stopped, 1);
}

}  // namespace

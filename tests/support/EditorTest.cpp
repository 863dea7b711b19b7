/*
 * Drives the value editor the way a user would: it builds the windows start-up builds, shows the
 * editor, and runs test steps inside the modal loop that File > New opens. Settle pumps the event
 * queue so that queued work is done before the next check.
 */
#include "support/EditorTest.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include "editor/Edit.h"
#include "support/WindowTest.h"
#include "ui/About.h"
#include "ui/Main.h"

void CreateWindows(const std::string& folder) {
  WriteStartFileContent(folder + "/missing.tvx");
  CreateMainWindow();
  EditDlg = new TEditDlg();
  AboutBox = new TAboutBox();
}

bool ShowEditor() {
  EditDlg->show();
  const bool exposed = QTest::qWaitForWindowExposed(EditDlg);
  Settle();
  return exposed;
}

int RunNew(const std::function<void()>& inside) {
  bool ran = false;
  // The zero-delay timer fires only once the modal loop of New is running its events, so inside
  // runs while the dialog is modal; ran checks that this happened.
  QTimer::singleShot(0, EditDlg, [&] {
    ran = true;
    EXPECT_TRUE(QTest::qWaitForWindowExposed(EditDlg));
    Settle();
    inside();
    if (EditDlg->isVisible()) {
      ADD_FAILURE() << "the editor is still open";
      // Ending the dialog here lets trigger return instead of hanging the test.
      EditDlg->done(2);
    }
  });
  MainForm->New1->trigger();
  EXPECT_TRUE(ran);
  return EditDlg->result();
}

void Settle() {
  // Three rounds, so that events posted by the handlers of one round are handled as well.
  for (int i = 0; i < 3; ++i) QApplication::processEvents();
}

void ClickCell(TStringGrid* grid, int col, int row) {
  QWidget* window = grid->window();
  const QPoint at = grid->viewport()->mapTo(window, grid->CellRect(col, row).center());
  QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, at);
}

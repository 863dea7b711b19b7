// Faults inside the main window's event handlers: each ends in the standard error box
// instead of crossing the event loop, and the program goes on.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QExposeEvent>
#include <QTest>
#include <QWindow>
#include <functional>

#include "model/Global.h"
#include "support/FakeDialogs.h"
#include "support/FileFixtures.h"
#include "support/WindowTest.h"
#include "ui/Main.h"

namespace {

const char* const Unprojectable = "Invalid floating point operation.";

class HandlerFaults : public ::testing::Test {
 protected:
  // The easy square on screen, then particle 1 so far out that no pixel holds it: every
  // redraw of the view faults.
  void SetUp() override {
    WriteStartFileContent(FreshFolder() + "/missing.tvx");
    CreateMainWindow();
    ASSERT_TRUE(ShowActive());
    ASSERT_EQ(ImageMode, 0);
    ASSERT_TRUE(dialogs.Errors.empty());
    ViewX[1] = 1E30L;
  }
  void TearDown() override {
    Spin = false;
    ResetSharedState();
  }
  TFakeDialogs dialogs;
};

TEST_F(HandlerFaults, EachWayToARedrawShowsTheFaultInTheErrorBox) {
  const struct {
    const char* label;
    std::function<void()> act;
  } cases[] = {
      {"timer tick",
       [this] {
         Spin = true;
         EXPECT_TRUE(QTest::qWaitFor([this] { return !dialogs.Errors.empty(); }, 2000));
         Spin = false;
       }},
      {"repaint",
       [] {
         QExposeEvent expose(QRegion(MainForm->rect()));
         QCoreApplication::sendEvent(MainForm->windowHandle(), &expose);
       }},
      {"rotation button", [] { QTest::mouseClick(MainForm->DaoTeta, Qt::LeftButton); }},
      {"menu shortcut", [] { QTest::keyClick(MainForm, Qt::Key_F8); }},
      {"mouse on the view",
       [] {
         QTest::mousePress(MainForm->Canvas, Qt::LeftButton, {}, QPoint(50, 50));
         QTest::mouseRelease(MainForm->Canvas, Qt::LeftButton, {}, QPoint(60, 50));
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    dialogs.Errors.clear();
    c.act();
    QApplication::processEvents();
    EXPECT_EQ(dialogs.Errors, std::vector<std::string>{Unprojectable});
    EXPECT_TRUE(MainForm->isVisible());
  }
}

}  // namespace

// Faults inside the main window's event handlers: each ends in the standard error box
// instead of crossing the event loop, and the program goes on.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QExposeEvent>
#include <QMessageBox>
#include <QTimer>
#include <QTest>
#include <QWindow>
#include <functional>
#include <limits>
#include <vector>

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
    // Each from a view that was drawn: a repaint stays quiet only after a failed drawing.
    ViewX[1] = 0;
    DrawParticles();
    ViewX[1] = 1E30L;
    dialogs.Errors.clear();
    c.act();
    QApplication::processEvents();
    EXPECT_EQ(dialogs.Errors, std::vector<std::string>{Unprojectable});
    EXPECT_TRUE(MainForm->isVisible());
  }
}

// The spin timer redraws every 300 ms; waiting this long lets at least three ticks by.
constexpr int SeveralTicks = 1000;

TEST_F(HandlerFaults, TheSpinShowsNoBoxForAViewWhoseFaultWasShownUntilADrawingSucceeds) {
  QTest::keyClick(MainForm, Qt::Key_F8);
  ASSERT_EQ(dialogs.Errors, std::vector<std::string>{Unprojectable});
  QTest::keyClick(MainForm, Qt::Key_F6);
  ASSERT_TRUE(Spin);
  QTest::qWait(SeveralTicks);
  EXPECT_EQ(dialogs.Errors.size(), 1u) << "the ticks after a shown fault stay quiet";

  // A tick that draws is news, and the next failing one shows its box once.
  ViewX[1] = 0;
  EXPECT_TRUE(QTest::qWaitFor([] { return !LastDrawingFailed; }, 2000));
  ViewX[1] = 1E30L;
  EXPECT_TRUE(QTest::qWaitFor([this] { return dialogs.Errors.size() == 2; }, 2000));
  QTest::qWait(SeveralTicks);
  EXPECT_EQ(dialogs.Errors.size(), 2u);

  // Commands keep their own boxes while the spin is quiet.
  const struct {
    const char* label;
    std::function<void()> act;
  } commands[] = {
      {"Move to center", [] { QTest::keyClick(MainForm, Qt::Key_F8); }},
      {"zoom", [] { QTest::mouseClick(MainForm->DaoForvard, Qt::LeftButton); }},
      {"turn", [] { QTest::mouseClick(MainForm->DaoPsi, Qt::LeftButton); }},
  };
  for (const auto& c : commands) {
    SCOPED_TRACE(c.label);
    const size_t before = dialogs.Errors.size();
    c.act();
    EXPECT_EQ(dialogs.Errors.size(), before + 1);
  }
  QTest::keyClick(MainForm, Qt::Key_F6);
  EXPECT_FALSE(Spin);
}

void Expose() {
  QExposeEvent expose(QRegion(MainForm->rect()));
  QCoreApplication::sendEvent(MainForm->windowHandle(), &expose);
}

class UndrawableSet : public ::testing::Test {
 protected:
  void SetUp() override {
    Folder = FreshFolder();
    // Closing an error box uncovers the window, which the window system repaints; a
    // few rounds are enough to tell one box from a box after every repaint.
    dialogs.OnError = [this] {
      if (dialogs.Errors.size() < 5 && MainForm && MainForm->windowHandle() &&
          MainForm->windowHandle()->isExposed())
        Expose();
    };
  }
  void TearDown() override { ResetSharedState(); }
  // A set whose particle 1 stands where no pixel can hold it.
  std::string PlantSet(long double x, long double ux = 0) {
    const std::string name = Folder + "/far.tvx";
    TRecordBytes set;
    // The window's own parameters, under which a run steps.
    const long double parameters[] = {0.001L, 1, 1, 2, 3, 4, 1, 1, 2, 3, 4};
    for (int i = 0; i < 11; ++i) set.Parameter(i, parameters[i]);
    WriteBytes(name, set.Particle(1, x, 0, 0, ux).Particle(2, 0.5L, 0, 0.5L).Bytes);
    return name;
  }
  std::string Folder;
  TFakeDialogs dialogs;
};

TEST_F(UndrawableSet, ShowsOneErrorBoxAndLeavesTheWindowUsableAndClosable) {
  const struct {
    const char* label;
    long double x;
  } positions[] = {{"quiet NaN", std::numeric_limits<long double>::quiet_NaN()},
                   {"1E300", 1E300L},
                   {"1E30", 1E30L}};
  for (const auto& p : positions) {
    for (bool atStartUp : {true, false}) {
      SCOPED_TRACE(std::string(p.label) + (atStartUp ? ", named in the start file" : ", opened"));
      dialogs.Errors.clear();
      const std::string set = PlantSet(p.x);
      WriteStartFileContent(atStartUp ? set : Folder + "/missing.tvx");
      CreateMainWindow();
      ASSERT_TRUE(ShowActive());
      if (!atStartUp) {
        ASSERT_TRUE(dialogs.Errors.empty());
        dialogs.OpenAnswers.push_back(set);
        MainForm->Open1->trigger();
      }
      QApplication::processEvents();
      EXPECT_EQ(dialogs.Errors, std::vector<std::string>{Unprojectable});
      Expose();
      Expose();
      EXPECT_EQ(dialogs.Errors.size(), 1u) << "later repaints stay quiet";

      // Commands that draw still report the fault; the spiral draws, and repaints it.
      QTest::keyClick(MainForm, Qt::Key_F8);
      EXPECT_EQ(dialogs.Errors.size(), 2u) << "Move to center";
      MainForm->Spiral1->trigger();
      Expose();
      EXPECT_EQ(ImageMode, 1);
      EXPECT_EQ(dialogs.Errors.size(), 2u);

      EXPECT_TRUE(MainForm->close());
      EXPECT_FALSE(MainForm->isVisible());
    }
  }
}

TEST_F(UndrawableSet, ARepaintAfterAGoodDrawingReportsItsOwnFault) {
  WriteStartFileContent(Folder + "/missing.tvx");
  CreateMainWindow();
  ASSERT_TRUE(ShowActive());
  ASSERT_TRUE(dialogs.Errors.empty());
  ViewX[1] = 1E300L;
  Expose();
  EXPECT_EQ(dialogs.Errors, std::vector<std::string>{Unprojectable});
  Expose();
  EXPECT_EQ(dialogs.Errors.size(), 1u);
  // Back in the view, the next failing repaint is news again.
  ViewX[1] = 0;
  QTest::keyClick(MainForm, Qt::Key_F8);
  ViewX[1] = 1E300L;
  Expose();
  EXPECT_EQ(dialogs.Errors.size(), 2u);
}

// Counts the paint events of a widget.
class TPaintCount : public QObject {
 public:
  explicit TPaintCount(QWidget* w) { w->installEventFilter(this); }
  int Count = 0;

 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint) ++Count;
    return false;
  }
};

TEST_F(UndrawableSet, AFaultOfTheFirstDrawingShowsItsBoxOverTheWindowOnTheScreen) {
  const struct {
    const char* label;
    long double x;
  } positions[] = {{"quiet NaN", std::numeric_limits<long double>::quiet_NaN()},
                   {"1E300", 1E300L}};
  for (const auto& p : positions) {
    SCOPED_TRACE(p.label);
    dialogs.Errors.clear();
    WriteStartFileContent(PlantSet(p.x));
    CreateMainWindow();
    TPaintCount goPaints(MainForm->Go), canvasPaints(MainForm->Canvas);
    bool exposed = false;
    int goPainted = 0, canvasPainted = 0;
    dialogs.OnError = [&] {
      exposed = MainForm->isVisible() && MainForm->windowHandle()->isExposed();
      goPainted = goPaints.Count;
      canvasPainted = canvasPaints.Count;
    };
    ASSERT_TRUE(ShowActive());
    QApplication::processEvents();
    EXPECT_EQ(dialogs.Errors, std::vector<std::string>{Unprojectable});
    EXPECT_TRUE(exposed);
    EXPECT_GT(goPainted, 0) << "the window's controls are on the screen under the box";
    EXPECT_GT(canvasPainted, 0);
    dialogs.OnError = nullptr;
    // The keyboard is the window's after the box.
    QTest::keyClick(MainForm, Qt::Key_F6);
    EXPECT_TRUE(MainForm->ShowSpin->isChecked());
    QTest::qWait(SeveralTicks);
    EXPECT_EQ(dialogs.Errors.size(), 1u);
    QTest::keyClick(MainForm, Qt::Key_X, Qt::AltModifier);
    EXPECT_FALSE(MainForm->isVisible());
    Spin = false;
  }
}

TEST_F(UndrawableSet, ARunDrivenBeyondTheDrawableRangeLeavesTheSpinQuiet) {
  // Particle 1 leaves the range of the pixels after some 1,500 steps.
  WriteStartFileContent(PlantSet(0, 1E17L));
  CreateMainWindow();
  ASSERT_TRUE(ShowActive());
  QApplication::processEvents();
  ASSERT_TRUE(dialogs.Errors.empty());
  QTest::keyClick(MainForm, Qt::Key_F6);
  ASSERT_TRUE(Spin);
  QTimer::singleShot(20000, MainForm, [] { Stopped = 1; });  // a run that never faults fails
  MainForm->Go->click();
  EXPECT_EQ(dialogs.Errors, std::vector<std::string>{Unprojectable});
  EXPECT_TRUE(LastDrawingFailed);
  QTest::qWait(SeveralTicks);
  EXPECT_EQ(dialogs.Errors.size(), 1u) << "no box from the ticks";
  QTest::keyClick(MainForm, Qt::Key_F6);
  EXPECT_FALSE(Spin);
  QTest::keyClick(MainForm, Qt::Key_X, Qt::AltModifier);
  EXPECT_FALSE(MainForm->isVisible());
}

// Qt's own boxes, whose modal loops take the window system's events while they are up.
// Each box that shows is noted, runs the action of its turn while it is up, and is
// answered with OK.
class TBoxAnswers : public QObject {
 public:
  explicit TBoxAnswers(std::vector<std::function<void()>> whileUp) : whileUp_(std::move(whileUp)) {
    Poll();
  }
  std::vector<std::string> Texts;  // of the boxes, in the order they showed

 private:
  // A timer of its own for each look: a timer does not fire again inside its own slot,
  // and a box that opens inside an action runs a loop of its own.
  void Poll() {
    QTimer::singleShot(10, this, [this] { Answer(); });
  }
  void Answer() {
    Poll();
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box || !box->isVisible() || box->property("answered").toBool()) return;
    box->setProperty("answered", true);
    Texts.push_back(box->text().toStdString());
    const size_t turn = Texts.size() - 1;
    if (turn < whileUp_.size() && whileUp_[turn]) whileUp_[turn]();
    box->buttons().first()->click();
  }
  std::vector<std::function<void()>> whileUp_;
};

// Two resizes in two rounds of the box's loop, as a drag of the frame's corner sends them.
void ResizeTwice() {
  MainForm->resize(700, 450);
  QTest::qWait(20);
  MainForm->resize(720, 470);
  QTest::qWait(20);
}

TEST(ResizeUnderABox, AResizeWhileTheViewsBoxIsUpShowsNoOtherBoxAndTheWindowLivesOn) {
  const std::string folder = FreshFolder();
  const std::string undrawable = folder + "/nan.tvx";
  WriteBytes(undrawable, UndrawableSetBytes());
  const struct {
    const char* label;
    std::string startSet;
    std::function<void()> fault;  // after the start; none: the start-up box is the one
    std::vector<std::string> boxes;
  } cases[] = {
      {"the start-up box", undrawable, nullptr, {Unprojectable}},
      {"a resize's box", folder + "/missing.tvx",
       [] {
         ViewX[1] = 1E30L;  // the view drawn so far, and now beyond any pixel
         MainForm->resize(660, 430);
       },
       {Unprojectable}},
      {"Move to center's box", undrawable, [] { QTest::keyClick(MainForm, Qt::Key_F8); },
       {Unprojectable, Unprojectable}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    WriteStartFileContent(c.startSet);
    CreateMainWindow();
    // The resizes come while the box of the fault is up.
    const size_t faultBox = c.boxes.size() - 1;
    std::vector<std::function<void()>> whileUp(faultBox + 1);
    whileUp[faultBox] = ResizeTwice;
    TBoxAnswers answers(whileUp);
    ASSERT_TRUE(ShowActive());
    if (c.fault) {
      ASSERT_TRUE(QTest::qWaitFor([&] { return answers.Texts.size() == faultBox; }, 5000));
      c.fault();
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return answers.Texts.size() >= c.boxes.size(); }, 5000));
    QTest::qWait(200);  // room for a box too many
    EXPECT_EQ(answers.Texts, c.boxes);
    // The view's fault was shown: later resizes stay quiet, and the keyboard is the window's.
    MainForm->resize(640, 440);
    QTest::qWait(50);
    EXPECT_EQ(answers.Texts.size(), c.boxes.size());
    QTest::keyClick(MainForm, Qt::Key_X, Qt::AltModifier);
    EXPECT_FALSE(MainForm->isVisible());
  }
  ResetSharedState();
}

}  // namespace

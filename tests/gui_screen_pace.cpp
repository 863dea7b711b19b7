// The screen copies of a run at the display's pace: the canvas picture and the listing
// take every step, the screen at most one copy every 10 ms, and the last state always
// reaches it when the run stops or waits.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QPaintEvent>
#include <QTest>
#include <QTimer>
#include <vector>

#include "engine/Settings.h"
#include "model/Global.h"
#include "platform/Conversions.h"
#include "platform/qt/Toolkit.h"
#include "support/FakeDialogs.h"
#include "support/FileFixtures.h"
#include "support/WindowTest.h"
#include "ui/Main.h"

namespace {

// The paint events of a widget with the moment each came, and for the canvas the
// picture it copied.
class TPaintLog : public QObject {
 public:
  explicit TPaintLog(QWidget* widget) : widget_(widget) {
    clock_.start();
    widget->installEventFilter(this);
  }
  ~TPaintLog() override { widget_->removeEventFilter(this); }
  std::vector<qint64> Times;
  std::vector<QImage> Pictures;

 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint) {
      Times.push_back(clock_.elapsed());
      if (widget_ == MainForm->Canvas) Pictures.push_back(MainForm->Canvas->Picture.copy());
    }
    return false;
  }

 private:
  QWidget* widget_;
  QElapsedTimer clock_;
};

int Refills = 0;
void CountedFillListing() {
  ++Refills;
  FillListing();
}

class ScreenPace : public ::testing::Test {
 protected:
  // The easy square under a missing file's name: particle mode, Go enabled.
  void SetUp() override {
    WriteStartFileContent(FreshFolder() + "/missing.tvx");
    CreateMainWindow();
    ASSERT_TRUE(ShowActive());
    QTest::qWait(30);
  }
  void TearDown() override { ResetSharedState(); }

  // A run of about `ms` milliseconds; returns its duration and counts its steps.
  qint64 RunFor(int ms) {
    QElapsedTimer clock;
    QTimer::singleShot(ms, MainForm, [] { MainForm->Go->click(); });
    clock.start();
    const int32_t before = StepCount;
    MainForm->Go->click();
    Steps = StepCount - before;
    return clock.elapsed();
  }
  int32_t Steps = 0;
  TFakeDialogs dialogs;
};

// No more copies than the 10 ms allow, while the picture took every step.
void ExpectPaced(const TPaintLog& log, qint64 duration, int32_t steps) {
  EXPECT_LE(static_cast<qint64>(log.Times.size()), 2 + duration / 9) << "copies in " << duration << " ms";
  EXPECT_GE(steps, static_cast<int32_t>(log.Times.size())) << "steps";
}

TEST_F(ScreenPace, ARunCopiesTheCanvasAtTheDisplaysPaceAndEndsWithItsLastPicture) {
  TPaintLog log(MainForm->Canvas);
  const qint64 duration = RunFor(150);
  ASSERT_EQ(Stopped, 1);
  ExpectPaced(log, duration, Steps);
  EXPECT_GE(log.Times.size(), 2u) << "the screen follows a run";
  // After the stop, the screen shows the last step's picture.
  QTest::qWait(40);
  ASSERT_FALSE(log.Pictures.empty());
  EXPECT_TRUE(log.Pictures.back() == MainForm->Canvas->Picture);
}

TEST_F(ScreenPace, TheListingIsRefilledAtEveryStepAndCopiedAtThePace) {
  MainForm->ShowList->setChecked(true);
  QTest::qWait(20);
  QWidget* cells = MainForm->DaonsTable->viewport();
  TPaintLog log(cells);
  Refills = 0;
  EngineHost.FillListing = CountedFillListing;
  const qint64 duration = RunFor(150);
  EXPECT_EQ(Refills, Steps) << "every step refills the cells";
  ExpectPaced(log, duration, Steps);
  // The cells hold the last step's values, and the screen shows them.
  EXPECT_EQ(MainForm->DaonsTable->Cell(1, 1), FloatToStr(X[1]));
  const size_t copies = log.Times.size();
  QTest::qWait(40);
  EXPECT_TRUE(cells->updatesEnabled());
  EXPECT_GT(log.Times.size(), copies) << "a copy after the run";
}

// The rest of the window too: the step label takes every count, the screen a copy of
// the window at most every 10 ms, and the last count after the run.
TEST_F(ScreenPace, TheStepLabelIsCopiedAtThePaceAndEndsWithTheLastCount) {
  ShowTime = 1;
  TPaintLog log(MainForm->LTime);
  const qint64 duration = RunFor(150);
  ExpectPaced(log, duration, Steps);
  EXPECT_EQ(MainForm->LTime->text(), QString::number(StepCount));
  const size_t copies = log.Times.size();
  QTest::qWait(40);
  EXPECT_GT(log.Times.size(), copies) << "a copy after the run";
}

// A round that waits (as a dialog opened in it does) sees the last step reach the
// screen while it waits.
TEST_F(ScreenPace, AWaitingRunShowsItsLastState) {
  TPaintLog log(MainForm->Canvas);
  int rounds = 0;
  QImage before;
  size_t copiesBefore = 0;
  std::function<void()> round = [&] {
    ++rounds;
    if (rounds < 200) {
      QTimer::singleShot(0, MainForm, round);
      return;
    }
    before = MainForm->Canvas->Picture.copy();
    copiesBefore = log.Times.size();
    QEventLoop wait;
    QTimer::singleShot(40, &wait, &QEventLoop::quit);
    wait.exec();
    MainForm->Go->click();
  };
  QTimer::singleShot(0, MainForm, round);
  MainForm->Go->click();
  ASSERT_EQ(rounds, 200);
  ASSERT_GT(log.Times.size(), copiesBefore);
  EXPECT_TRUE(log.Pictures.back() == before);
}

// After a run the pace is over: changes in quick succession each reach the screen in
// their own round.
TEST_F(ScreenPace, AfterARunEveryChangeOfTheWindowIsCopiedInItsRound) {
  RunFor(30);
  ASSERT_EQ(Stopped, 1);
  QTest::qWait(20);
  TPaintLog log(MainForm->LTime);
  for (const char* text : {"1", "2", "3"}) {
    const size_t copies = log.Times.size();
    MainForm->LTime->setText(text);
    QCoreApplication::processEvents();
    EXPECT_GT(log.Times.size(), copies) << text;
  }
}

// Outside a run a drawing reaches the screen at once, that is in the next round.
TEST_F(ScreenPace, AnIdleDrawingIsCopiedInTheNextRound) {
  TPaintLog log(MainForm->Canvas);
  QTest::qWait(20);
  const size_t copies = log.Times.size();
  DrawParticles();
  QTest::qWait(1);
  EXPECT_GT(log.Times.size(), copies);
}

}  // namespace

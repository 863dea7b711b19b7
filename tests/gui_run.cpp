// Run control: Go and Stop with their looks, the keys that press Go, what a run
// disables, a close during a run, a fault out of a run, the velocity reset.
#include <gtest/gtest.h>

#include <QAction>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <set>

#include "engine/Settings.h"
#include "model/Global.h"
#include "platform/Conversions.h"
#include "support/FakeDialogs.h"
#include "support/FileFixtures.h"
#include "support/WindowTest.h"
#include "ui/Main.h"

namespace {

// Runs f inside the next message round, which during a run is the round after the
// step in progress.
void InNextRound(std::function<void()> f) { QTimer::singleShot(0, MainForm, std::move(f)); }

void ExpectIdleLook() {
  EXPECT_EQ(Stopped, 1);
  EXPECT_EQ(MainForm->Go->text(), "Go");
  EXPECT_EQ(MainForm->Go->Kind(), TBitBtnKind::OK);
  EXPECT_EQ(MainForm->ShapeRed->Brush(), clr::Maroon);
  EXPECT_EQ(MainForm->ShapeLime->Brush(), clr::Lime);
  EXPECT_TRUE(MainForm->Images->isEnabled());
  EXPECT_TRUE(MainForm->Null00->isEnabled());
}

void ExpectRunningLook() {
  EXPECT_EQ(Stopped, 0);
  EXPECT_EQ(MainForm->Go->text(), "Stop");
  EXPECT_EQ(MainForm->Go->Kind(), TBitBtnKind::Cancel);
  EXPECT_EQ(MainForm->ShapeRed->Brush(), clr::Red);
  EXPECT_EQ(MainForm->ShapeLime->Brush(), clr::Green);
  EXPECT_FALSE(MainForm->Images->isEnabled());
  EXPECT_FALSE(MainForm->Null00->isEnabled());
}

class Run : public ::testing::Test {
 protected:
  // The easy square under a missing file's name: particle mode, Go enabled.
  void SetUp() override {
    Folder = FreshFolder();
    WriteStartFileContent(Folder + "/missing.tvx");
    CreateMainWindow();
    ASSERT_TRUE(ShowActive());
    ASSERT_TRUE(MainForm->Go->isEnabled());
  }
  void TearDown() override { ResetSharedState(); }
  std::string Folder;
  TFakeDialogs dialogs;
};

TEST_F(Run, StopInsideTheFirstStepsRoundDoesExactlyOneStep) {
  ExpectIdleLook();
  const Extended x1 = X[1];
  bool ran = false;
  InNextRound([&] {
    ran = true;
    EXPECT_EQ(StepCount, 1);
    ExpectRunningLook();
    EXPECT_EQ(MainForm->Null00->text(), "0");
    MainForm->Go->click();
  });
  MainForm->Go->click();
  EXPECT_TRUE(ran);
  EXPECT_EQ(StepCount, 1);
  ExpectIdleLook();
  EXPECT_TRUE(dialogs.Errors.empty());
  // The step moved the set and redrew it.
  EXPECT_NE(X[1], x1);
}

TEST_F(Run, EnterStartsARunAndEscapeStopsIt) {
  MainForm->EditDT->setFocus();
  int rounds = 0;
  std::function<void()> round = [&] {
    ++rounds;
    if (rounds == 1) {
      // Enter during a run does nothing to Go.
      QTest::keyClick(MainForm->EditDT, Qt::Key_Return);
      EXPECT_EQ(Stopped, 0);
      InNextRound(round);
    } else {
      QTest::keyClick(MainForm->EditDT, Qt::Key_Escape);
    }
  };
  InNextRound(round);
  QTest::keyClick(MainForm->EditDT, Qt::Key_Return);
  EXPECT_EQ(rounds, 2);
  EXPECT_EQ(StepCount, 2);
  ExpectIdleLook();
  // Enter pressed Go without leaving the field.
  EXPECT_EQ(QApplication::focusWidget(), MainForm->EditDT);

  // Escape while idle does nothing.
  QTest::keyClick(MainForm->EditDT, Qt::Key_Escape);
  ExpectIdleLook();
  EXPECT_EQ(StepCount, 2);
}

TEST_F(Run, EscapeInTheMemoDoesNotStopARun) {
  MainForm->PageControl->setCurrentIndex(1);
  MainForm->Comment->setFocus();
  int rounds = 0;
  std::function<void()> round = [&] {
    ++rounds;
    if (rounds == 1) {
      QTest::keyClick(MainForm->Comment, Qt::Key_Escape);
      EXPECT_EQ(Stopped, 0);
      InNextRound(round);
    } else {
      MainForm->Go->click();
    }
  };
  InNextRound(round);
  MainForm->Go->click();
  EXPECT_EQ(rounds, 2);
  EXPECT_EQ(StepCount, 2);
}

TEST_F(Run, EnterInTheMemoStaysInTheMemo) {
  MainForm->PageControl->setCurrentIndex(1);
  MainForm->Comment->setFocus();
  QTest::keyClick(MainForm->Comment, Qt::Key_Return);
  EXPECT_EQ(StepCount, 0);
  EXPECT_EQ(Stopped, 1);
}

TEST_F(Run, F5DoesNothingDuringARunAndWorksAfterIt) {
  RemoveStartFile();  // Taons would now say so in its information box
  InNextRound([&] {
    QTest::keyClick(MainForm->EditDT, Qt::Key_F5);
    EXPECT_TRUE(dialogs.Informations.empty());
    MainForm->Go->click();
  });
  MainForm->Go->click();
  EXPECT_EQ(StepCount, 1);
  EXPECT_TRUE(dialogs.Informations.empty());
  QTest::keyClick(MainForm->EditDT, Qt::Key_F5);
  EXPECT_EQ(dialogs.Informations.size(), 1u);
}

TEST_F(Run, ClosingDuringARunWaitsUntilTheRunHasStopped) {
  InNextRound([&] {
    EXPECT_FALSE(MainForm->close());
    EXPECT_TRUE(MainForm->isVisible());
    InNextRound([&] {
      EXPECT_EQ(Stopped, 0);  // still stepping
      MainForm->Go->click();
    });
  });
  MainForm->Go->click();
  EXPECT_EQ(StepCount, 2);
  EXPECT_FALSE(MainForm->isVisible());
}

TEST_F(Run, AFaultOutOfARunLeavesTheRunningLook) {
  // Two particles in one place: the first force sum divides by zero.
  const std::string name = Folder + "/clash.tvx";
  WriteBytes(name, TRecordBytes().Parameter(1, 1).Parameter(2, 1).Particle(1, 0, 0, 0).Particle(2, 0, 0, 0).Bytes);
  WriteStartFileContent(name);
  CreateMainWindow();
  ASSERT_TRUE(dialogs.Errors.empty());

  MainForm->Go->click();
  ASSERT_EQ(dialogs.Errors.size(), 1u);
  EXPECT_EQ(dialogs.Errors[0], "Floating point division by zero.");
  EXPECT_EQ(StepCount, 0);
  ExpectRunningLook();

  // The next click only restores the idle look.
  MainForm->Go->click();
  EXPECT_EQ(dialogs.Errors.size(), 1u);
  ExpectIdleLook();
}

TEST_F(Run, GoAndStopShowOneGlyphOfEachKindOverManyRuns) {
  // An icon's cache key names the glyph it was made from: a new glyph, a new key.
  std::set<qint64> glyphs;
  for (int run = 0; run < 500; ++run) {
    InNextRound([&] {
      glyphs.insert(MainForm->Go->icon().cacheKey());
      MainForm->Go->click();
    });
    MainForm->Go->click();
    glyphs.insert(MainForm->Go->icon().cacheKey());
  }
  EXPECT_EQ(StepCount, 500);
  EXPECT_EQ(glyphs.size(), 2u) << "a check mark and a cross, each made once";
}

// Pixels of the button's caption in its maroon, against the grey of the disabled look.
int MaroonPixels(QWidget* button) {
  const QImage image = button->grab().toImage();
  int n = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QColor c = image.pixelColor(x, y);
      n += c.red() > 90 && c.red() - c.green() > 60 && c.red() - c.blue() > 60;
    }
  return n;
}

TEST_F(Run, TheVelocityResetLooksDisabledDuringARun) {
  MainForm->Null00->click();  // maroon from its first reset on
  ASSERT_GT(MaroonPixels(MainForm->Null00), 0);
  int duringRun = -1;
  InNextRound([&] {
    duringRun = MaroonPixels(MainForm->Null00);
    MainForm->Go->click();
  });
  MainForm->Go->click();
  EXPECT_EQ(duringRun, 0) << "a greyed caption";
  EXPECT_GT(MaroonPixels(MainForm->Null00), 0);
  EXPECT_EQ(MainForm->Null00->text(), "0");
}

TEST_F(Run, VelocityResetZeroesEverySlotAndSavesWhereChosen) {
  for (int i = 1; i <= 60; ++i) {
    Ux[i] = i;
    NewUz[i] = -i;
  }
  Present[60] = 0;
  const std::string target = Folder + "/still.tvx";
  dialogs.SaveAnswers.push_back(target);
  MainForm->Null00->click();
  for (int i = 1; i <= 60; ++i) {
    EXPECT_EQ(Ux[i], 0);
    EXPECT_EQ(NewUz[i], 0);
  }
  EXPECT_EQ(MainForm->Null00->text(), "Yes Null");
  EXPECT_EQ(MainForm->Null00->palette().color(QPalette::ButtonText).rgb(), clr::Maroon);
  EXPECT_EQ(CurrentFileName, target);
  EXPECT_EQ(LastFileName, target);
  EXPECT_EQ(MainForm->FName->Text(), target);
  ASSERT_TRUE(PathExists(target));
  EXPECT_EQ(ReadBytes(target).size(), 3776u);
  EXPECT_EQ(ReadBytes(StartFilePath()), target);
  EXPECT_TRUE(dialogs.Errors.empty());

  // The caption stays until the next run starts.
  InNextRound([] { MainForm->Go->click(); });
  MainForm->Go->click();
  EXPECT_EQ(MainForm->Null00->text(), "0");
}

TEST_F(Run, VelocityResetReportsTheStartFilesOwnCreationError) {
  std::filesystem::remove(StartFilePath());
  std::filesystem::create_directory(StartFilePath());  // cannot be created as a file
  const std::string target = Folder + "/still.tvx";
  dialogs.SaveAnswers.push_back(target);
  MainForm->Null00->click();
  // Its creation raises, unlike Save As's, so the error is the creation's own.
  EXPECT_EQ(dialogs.Errors, std::vector<std::string>{"File access denied."});
  EXPECT_EQ(ReadBytes(target).size(), 3776u);
  EXPECT_EQ(LastFileName, target);
  EXPECT_TRUE(std::filesystem::is_directory(StartFilePath()));
  std::filesystem::remove(StartFilePath());
}

TEST_F(Run, VelocityResetCancelledKeepsTheZeroesInMemoryOnly) {
  const std::string before = ReadBytes(StartFilePath());
  Ux[3] = 1;
  MainForm->DaonsTableDblClick();  // list the velocities
  ASSERT_EQ(MainForm->DaonsTable->Cell(1, 3), "1");
  MainForm->Null00->click();
  EXPECT_EQ(dialogs.SaveStarts.size(), 1u);
  EXPECT_EQ(Ux[3], 0);
  EXPECT_EQ(MainForm->DaonsTable->Cell(1, 3), "0");  // the listing shows the zeroes
  EXPECT_EQ(ReadBytes(StartFilePath()), before);
  EXPECT_EQ(MainForm->FName->Text(), "The easy square");
}

TEST_F(Run, VelocityResetDoesNothingInImageModeOrWhileCutShort) {
  ImageMode = 1;
  Ux[1] = 2;
  MainForm->Null00->click();
  EXPECT_EQ(Ux[1], 2);
  EXPECT_TRUE(dialogs.SaveStarts.empty());
  ImageMode = 0;
  Stopped = 0;
  MainForm->Null00Click();
  EXPECT_EQ(Ux[1], 2);
  EXPECT_TRUE(dialogs.SaveStarts.empty());
}

TEST_F(Run, DoubleClickOnTheStepLabelSwitchesTheStepDisplay) {
  EXPECT_EQ(ShowTime, 0);
  QTest::mouseDClick(MainForm->LTime, Qt::LeftButton);
  EXPECT_EQ(ShowTime, 1);
  InNextRound([] { MainForm->Go->click(); });
  MainForm->Go->click();
  EXPECT_EQ(MainForm->LTime->text(), "1");
  QTest::mouseDClick(MainForm->LTime, Qt::LeftButton);
  EXPECT_EQ(ShowTime, 0);
  InNextRound([] { MainForm->Go->click(); });
  MainForm->Go->click();
  EXPECT_EQ(StepCount, 2);
  EXPECT_EQ(MainForm->LTime->text(), "1");
}

}  // namespace

// The shared evaluation of a step against the checked one: the same bits after every
// step, the same fault at the same step with the same state left behind.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "engine/Settings.h"
#include "engine/Simulation.h"
#include "engine/StepWorkers.h"
#include "model/Global.h"
#include "support/EngineState.h"
#include "support/StepRecords.h"

namespace {

const std::vector<TFormula> EveryFormula = {TFormula::E, TFormula::PE, TFormula::PES, TFormula::EPES,
                                            TFormula::EPESminus};

// Three threads share the larger steps, whatever the machine.
TEST(StepEvaluation, RandomSetsUnderEverySetting) {
  const TStepThreads threads(3);
  ExpectRandomRunsAgree(EverySetting(EveryFormula), 200);
}

// 36 slots on a lattice, so that most pairs share one or two coordinates (d = 0 along
// an axis), with +0 and -0 both in the middle plane; standing still (dt = 0), where every
// step sees the lattice again, and moving.
TEST(StepEvaluation, LatticeWithSharedCoordinatesAndSignedZeros) {
  const TStepThreads threads(1);
  for (TFormula formula : EveryFormula)
    for (bool taoscope : {true, false})
      for (Extended step : {0.0L, 0.01L}) {
        SCOPED_TRACE(std::to_string(static_cast<int>(formula)) + (taoscope ? " Taoscope" : " Gravoscope") +
                     " dt " + std::to_string(static_cast<double>(step)));
        auto setUp = [&] {
          ResetEngineState();
          SetWorkedParameters();
          C2 = 4.5L;  // the groups apart: cross-group pairs take their own factors
          dt = step;
          SelectFormula(formula);
          SelectScope(taoscope);
          auto coordinate = [](int index, int32_t k) -> Extended {
            if (index == 2) return k % 2 ? -0.0L : 0.0L;
            return (index - 2) * 1.25L;
          };
          for (int32_t k = 1; k <= 36; ++k) {
            const int n = k - 1;
            PlaceParticle(k, coordinate(n % 4, k), coordinate(1 + (n / 4) % 3, k + 1), coordinate(1 + n / 12, k / 3));
            Ux[k] = NewUx[k] = k % 3 == 0 ? 0.0L : 0.01L * (k % 5);
          }
        };
        const TRunRecord shared = RecordRun(TStepEvaluation::Shared, setUp, 40);
        const TRunRecord checked = RecordRun(TStepEvaluation::Checked, setUp, 40);
        EXPECT_EQ(shared.Redos, 0u);
        ExpectSameRuns(shared, checked);
      }
}

// Settings the window never produces (two formulas, no colour option), a shorter slot
// range, and settings changed between two steps.
TEST(StepEvaluation, UnusualSettingsAndChangesBetweenSteps) {
  struct Row {
    const char* name;
    std::function<void()> setting;
    std::function<void(int round)> duringRound;
  };
  const Row rows[] = {
      {"E and EPES together", [] { Settings.ExpoPolyExpSum = true; }, {}},
      {"PES without a colour option", [] { SelectFormula(TFormula::PES); Settings.Ak = false; }, {}},
      {"E under Bk and Ck together", [] { SelectColour(TColour::Bk); Settings.Ck = true; }, {}},
      {"40 slots", [] { ParticleCount = 40; SelectFormula(TFormula::EPES); }, {}},
      {"70 slots count as 60", [] { ParticleCount = 70; SelectFormula(TFormula::PE); }, {}},
      {"no slot", [] { ParticleCount = 0; }, {}},
      {"changes between steps",
       [] { SelectFormula(TFormula::PES); },
       [](int round) {
         if (round == 20) SelectScope(!Settings.Taoscope);
         if (round == 40) Settings.CheckBox2 = true;
         if (round == 60) SelectFormula(TFormula::EPESminus);
         if (round == 80) { Settings.Blockade = true; Settings.Thermos3X3 = true; }
         if (round == 100) { SelectColour(TColour::Ck); SelectFormula(TFormula::E); }
         if (round == 120) B2 = 3.5L;
       }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    auto setUp = [&] {
      TXorShift random;
      PlaceRandomSet(random, 24, 0);
      row.setting();
    };
    const TRunRecord shared = RecordRun(TStepEvaluation::Shared, setUp, 150, row.duringRound);
    const TRunRecord checked = RecordRun(TStepEvaluation::Checked, setUp, 150, row.duringRound);
    ExpectSameRuns(shared, checked);
  }
}

// Group 2 apart from group 1 in one parameter alone: the groups share no factor that
// this parameter enters, and every other one.
TEST(StepEvaluation, GroupsApartInOneParameter) {
  const TStepThreads threads(2);
  Extended* const group2[] = {&A2, &B2, &C2, &D2, &F2};
  const char* const names[] = {"A", "B", "C", "D", "F"};
  for (int p = 0; p < 5; ++p)
    for (TFormula formula : EveryFormula) {
      SCOPED_TRACE(std::string(names[p]) + "2 apart, formula " + std::to_string(static_cast<int>(formula)));
      auto setUp = [&] {
        TXorShift random;
        // Wide enough that the F shells (P near 20) count.
        PlaceRandomSet(random, 40, 0, 14);
        *group2[p] = *group2[p] * 0.75L;
        SelectFormula(formula);
        SelectScope(p % 2 == 0);
      };
      const TRunRecord shared = RecordRun(TStepEvaluation::Shared, setUp, 30);
      const TRunRecord checked = RecordRun(TStepEvaluation::Checked, setUp, 30);
      ASSERT_EQ(checked.Fault, "");
      EXPECT_EQ(shared.Redos, 0u);
      ExpectSameRuns(shared, checked);
    }
}

// Four held sources around particle 5 whose terms on it are each about a third of the
// largest extended value: no term overflows, their sum does, in the first step. The
// other slots far off, so that the step is shared among threads; which of them sums
// particle 5 varies, so the threaded run is tried several times.
TEST(StepEvaluation, ASumThatOverflowsFromTermsInRange) {
  auto setUp = [] {
    ResetEngineState();
    SetWorkedParameters();
    A1 = 0.99L * std::numeric_limits<Extended>::max();
    B1 = 1;
    dt = 0.001L;
    Settings.Blockade = true;
    const Extended angles[] = {-0.785398L, -0.261799L, 0.261799L, 0.785398L};  // ±45°, ±15°
    for (int32_t k = 1; k <= 4; ++k) PlaceParticle(k, std::cos(angles[k - 1]), std::sin(angles[k - 1]), 0);
    PlaceParticle(5, 0, 0, 0);
    for (int32_t k = 6; k <= MaxParticles; ++k) PlaceParticle(k, 10 * ((k - 6) % 5), 10 * ((k - 6) / 5), 30);
  };
  const TRunRecord checked = RecordRun(TStepEvaluation::Checked, setUp, 3);
  EXPECT_NE(checked.Fault.find("Floating point overflow"), std::string::npos) << checked.Fault;
  EXPECT_TRUE(checked.Steps.empty());
  for (int threads : {1, 3, 3, 3, 3, 3, 3, 3, 3}) {
    SCOPED_TRACE(std::to_string(threads) + " threads");
    const TStepThreads use(threads);
    const TRunRecord shared = RecordRun(TStepEvaluation::Shared, setUp, 3);
    ExpectSameRuns(shared, checked);
    EXPECT_EQ(shared.Redos, 1u);
  }
}

// Faults brought in by the message round after the second step: the third step faults
// (or goes on) alike in both evaluations, at the same slot, with the same exception, the
// same buffers of the slots advanced before it and the same current arrays, step count
// and Stopped. Where the step starts from finite values, the shared step found the
// fault itself, on whichever of its threads it arose: it was done again checked exactly
// once.
TEST(StepEvaluation, FaultsAreTheCheckedOnes) {
  const TStepThreads threads(3);
  const Extended inf = std::numeric_limits<Extended>::infinity();
  const Extended nan = std::numeric_limits<Extended>::quiet_NaN();
  struct Row {
    const char* name;
    std::function<void()> change;
    const char* fault;  // for every formula, or nullptr where it depends on the formula
    bool finite;
  };
  auto move = [](int32_t k, Extended x, Extended y, Extended z) {
    X[k] = NewX[k] = x;
    Y[k] = NewY[k] = y;
    Z[k] = NewZ[k] = z;
  };
  const char* const zeroDivide = "Floating point division by zero";
  const char* const invalid = "Invalid floating point operation";
  const Row rows[] = {
      {"coincident particles", [&] { move(44, X[17], Y[17], Z[17]); }, zeroDivide, true},
      {"coincident with a held slot", [&] { Settings.Blockade = true; move(30, X[3], Y[3], Z[3]); }, zeroDivide, true},
      {"zero B1", [] { B1 = 0; }, zeroDivide, true},
      {"zero C1", [] { C1 = 0; }, zeroDivide, true},
      {"zero D1", [] { D1 = 0; }, zeroDivide, true},
      {"zero F1", [] { F1 = 0; }, zeroDivide, true},
      {"zero F2", [] { F2 = 0; }, zeroDivide, true},
      {"negative B1", [] { B1 = -2.5L; }, nullptr, true},
      {"negative C1", [] { C1 = -5; }, nullptr, true},
      {"negative D2", [] { D2 = -7; }, nullptr, true},
      {"negative F1", [] { F1 = -20; }, nullptr, true},
      {"negative B near", [&] { B1 = B2 = -2.5L; move(44, X[17] + 1e-4L, Y[17], Z[17]); }, nullptr, true},
      {"huge distance", [&] { move(58, 1e3000L, 0, 0); }, "Floating point overflow", true},
      {"tiny distance 1e-2000", [&] { move(3, 0, 0, 0); move(31, 1e-2000L, 0, 0); }, nullptr, true},
      {"tiny distance 1e-2470", [&] { move(3, 0, 0, 0); move(31, 0, 1e-2470L, 0); }, nullptr, true},
      {"denormal distance", [&] { move(3, 0, 0, 0); move(31, 0, 0, 1e-4940L); }, nullptr, true},
      {"huge dt", [] { dt = 1e4930L; }, "Floating point overflow", true},
      {"infinite position", [&] { move(30, inf, 0, 1); }, invalid, false},
      {"minus infinite position", [&] { move(17, 2, -inf, 1); }, invalid, false},
      {"NaN position", [&] { move(31, 1, nan, 0); }, nullptr, false},
      {"NaN current position alone", [&] { Y[44] = nan; }, nullptr, false},
      {"NaN A1", [&] { A1 = nan; }, nullptr, false},
      {"infinite B2", [&] { B2 = inf; }, nullptr, false},
      {"NaN dt", [&] { dt = nan; }, nullptr, false},
  };
  for (const Row& row : rows)
    for (TFormula formula : EveryFormula) {
      SCOPED_TRACE(std::string(row.name) + ", formula " + std::to_string(static_cast<int>(formula)));
      auto setUp = [&] {
        TXorShift random;
        PlaceRandomSet(random, 34, 2);
        // The slots the rows change, outside the random set's cube.
        for (int32_t k : {3, 17, 30, 31, 44, 58}) PlaceParticle(k, 9 + k * 0.25L, -9 + k * 0.125L, 10 - k * 0.5L);
        SelectFormula(formula);
        SelectScope(true);
      };
      auto duringRound = [&](int round) {
        if (round == 2) row.change();
      };
      const TRunRecord shared = RecordRun(TStepEvaluation::Shared, setUp, 5, duringRound);
      const TRunRecord checked = RecordRun(TStepEvaluation::Checked, setUp, 5, duringRound);
      ExpectSameRuns(shared, checked);
      if (row.fault) {
        EXPECT_NE(checked.Fault.find(row.fault), std::string::npos) << checked.Fault;
      }
      if (row.finite) {
        EXPECT_EQ(shared.Redos, checked.Fault.empty() ? 0u : 1u) << checked.Fault;
      } else {
        EXPECT_GE(shared.Redos, 1u);
      }
    }
}

}  // namespace

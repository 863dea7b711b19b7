/*
 * Records runs of the time-stepping loop and compares them. RecordRun calls the setup and installs
 * a host that snapshots StateBytes each round and sets Stopped once the round reaches the limit.
 * It then runs the loop under one evaluation mode and puts the previous mode back.
 * ExpectRandomRunsAgree builds each setting's start with PlaceRandomSet from a copy of the
 * generator, so the shared and the checked run begin from identical state, then compares them with
 * ExpectSameRuns. EverySetting lists the formula, colour and switch combinations those runs cover.
 */
#include "support/StepRecords.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <typeinfo>

#include "engine/Settings.h"
#include "engine/StepWorkers.h"
#include "model/Global.h"
#include "platform/Errors.h"
#include "support/EngineState.h"

// Keeps the current StepThreads so the destructor restores it however the test ends.
TStepThreads::TStepThreads(int threads) : saved_(StepThreads) { StepThreads = threads; }
TStepThreads::~TStepThreads() { StepThreads = saved_; }

std::vector<uint8_t> StateBytes() {
  std::vector<uint8_t> bytes;
  // Fifteen arrays in this fixed order; the names table in FirstDifference must list them in the
  // same order to map a byte offset back to an array.
  for (const TParticleArray* a : {&X, &Y, &Z, &Ux, &Uy, &Uz, &NewX, &NewY, &NewZ, &NewUx, &NewUy,
                                  &NewUz, &ViewX, &ViewY, &ViewZ})
    for (int k = 1; k <= MaxParticles; ++k) {
      const uint8_t* p = reinterpret_cast<const uint8_t*>(&(*a)[k]);
      // Only the ten bytes of the extended value are taken, so padding bytes, if the type has any,
      // cannot make equal states compare unequal.
      bytes.insert(bytes.end(), p, p + 10);
    }
  const uint8_t* count = reinterpret_cast<const uint8_t*>(&StepCount);
  bytes.insert(bytes.end(), count, count + sizeof StepCount);
  bytes.push_back(Stopped);
  return bytes;
}

TRunRecord RecordRun(TStepEvaluation evaluation, const std::function<void()>& setUp, int steps,
                     const std::function<void(int round)>& duringRound) {
  setUp();
  TRunRecord record;
  // The snapshot is taken before duringRound runs; setting Stopped at round `steps` ends the loop.
  InstallRecordingHost([&](int round) {
    record.Steps.push_back(StateBytes());
    if (duringRound) duringRound(round);
    if (round >= steps) Stopped = 1;
  });
  const TStepEvaluation before = StepEvaluation;
  // CheckedRedos is a running counter; the difference across the run gives this run's redos alone.
  const uint64_t redos = CheckedRedos;
  StepEvaluation = evaluation;
  Stopped = 0;
  // A fault is kept as text rather than rethrown, so the evaluation mode is still restored and the
  // two runs' faults compare as strings.
  try {
    RunSimulation(StepCount);
  } catch (const Exception& e) {
    record.Fault = std::string(typeid(e).name()) + ": " + e.Message();
  }
  StepEvaluation = before;
  record.Redos = CheckedRedos - redos;
  record.End = StateBytes();
  return record;
}

// The first slot and array where two state images differ, for the failure message.
static std::string FirstDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  static const char* const names[] = {"X",    "Y",     "Z",     "Ux",    "Uy",    "Uz",    "NewX", "NewY",
                                      "NewZ", "NewUx", "NewUy", "NewUz", "ViewX", "ViewY", "ViewZ"};
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i)
    if (a[i] != b[i]) {
      // Every value is ten bytes. For example, with MaxParticles 60, byte 615 is value 61, array
      // 61 / 60 = 1 (Y), slot 61 % 60 + 1 = 2.
      const size_t value = i / 10;
      // Bytes past the fifteen arrays belong to StepCount and Stopped.
      if (value >= 15 * MaxParticles) return "StepCount or Stopped";
      return std::string(names[value / MaxParticles]) + "[" + std::to_string(value % MaxParticles + 1) + "]";
    }
  return a.size() == b.size() ? "nothing" : "the length";
}

void ExpectSameRuns(const TRunRecord& shared, const TRunRecord& checked) {
  // Each ASSERT stops at the first differing step, so the message names the earliest divergence.
  ASSERT_EQ(shared.Steps.size(), checked.Steps.size()) << "steps done";
  for (size_t s = 0; s < shared.Steps.size(); ++s)
    ASSERT_TRUE(shared.Steps[s] == checked.Steps[s])
        << "after step " << s + 1 << ": " << FirstDifference(shared.Steps[s], checked.Steps[s]);
  EXPECT_EQ(shared.Fault, checked.Fault);
  EXPECT_TRUE(shared.End == checked.End) << "at the end: " << FirstDifference(shared.End, checked.End);
}

double Uniform(TXorShift& random, double lo, double hi) {
  // The top 53 bits of the draw, scaled by 2^-53, give a fraction in [0, 1) in steps of 2^-53.
  return lo + (hi - lo) * static_cast<double>(random() >> 11) * 0x1p-53;
}

void PlaceRandomSet(TXorShift& random, int count, int groups, double size, double gap) {
  ResetEngineState();
  int slots[MaxParticles];
  for (int k = 0; k < MaxParticles; ++k) slots[k] = k + 1;
  // Fisher–Yates shuffle of slot numbers 1..MaxParticles; the first `count` of them, sorted,
  // become the present slots in ascending order.
  for (int k = MaxParticles - 1; k > 0; --k) std::swap(slots[k], slots[random() % (k + 1)]);
  std::sort(slots, slots + count);
  for (int n = 0; n < count; ++n) {
    Extended p[3];
    // Redraws the whole position until it lies more than `gap` from every particle already placed;
    // nothing bounds the retries, so `count` and `gap` must fit the cube.
    for (bool apart = false; !apart;) {
      for (Extended& c : p) c = Uniform(random, -size, size);
      apart = true;
      for (int m = 0; m < n && apart; ++m) {
        const int32_t j = slots[m];
        const Extended dx = p[0] - X[j], dy = p[1] - Y[j], dz = p[2] - Z[j];
        // Compares squared distances, so no square root is needed.
        apart = dx * dx + dy * dy + dz * dz > gap * gap;
      }
    }
    const int32_t k = slots[n];
    PlaceParticle(k, p[0], p[1], p[2]);
    // Current and next-step velocities start equal.
    Ux[k] = NewUx[k] = Uniform(random, -0.2, 0.2);
    Uy[k] = NewUy[k] = Uniform(random, -0.2, 0.2);
    Uz[k] = NewUz[k] = Uniform(random, -0.2, 0.2);
  }
  A1 = Uniform(random, 0.5, 1.5);
  B1 = Uniform(random, 1.5, 4);
  C1 = Uniform(random, 2, 6);
  D1 = Uniform(random, 5, 11);
  F1 = Uniform(random, 10, 22);
  // With groups 0, group 2 copies group 1. With groups 1, A2 is A1 + 0.25 and B..F are shared.
  // With groups 2, every value is drawn afresh. The extra draws happen only under 2, so the
  // generator advances differently by `groups`.
  A2 = groups == 2 ? Uniform(random, 0.5, 1.5) : A1 + (groups == 1 ? 0.25L : 0);
  B2 = groups == 2 ? Uniform(random, 1.5, 4) : B1;
  C2 = groups == 2 ? Uniform(random, 2, 6) : C1;
  D2 = groups == 2 ? Uniform(random, 5, 11) : D1;
  F2 = groups == 2 ? Uniform(random, 10, 22) : F1;
  const Extended steps[] = {0.001L, 0.005L, 0.01L};
  dt = steps[random() % 3];
}

std::vector<TStepSetting> EverySetting(const std::vector<TFormula>& formulas) {
  std::vector<TStepSetting> settings;
  const TColour colours[] = {TColour::Ak, TColour::Bk, TColour::Ck};
  // The display mode alternates over the whole list, not per formula, so every formula's three
  // colour settings see both modes.
  bool taoscope = true;
  for (TFormula f : formulas) {
    for (TColour c : colours) {
      settings.push_back({f, c, taoscope, false, false, false});
      taoscope = !taoscope;
    }
    if (f != TFormula::PES) continue;
    for (int sw = 1; sw <= 4; ++sw) {
      // For sw 1..4 the colours are Bk, Ck, Ak, Bk and the switches are (1,0,0), (0,1,0), (0,0,1),
      // (0,1,1).
      settings.push_back({f, colours[sw % 3], taoscope, sw == 1, sw == 2 || sw == 4, sw == 3 || sw == 4});
      taoscope = !taoscope;
    }
  }
  return settings;
}

void ExpectRandomRunsAgree(const std::vector<TStepSetting>& settings, int steps) {
  TXorShift random;
  for (size_t j = 0; j < settings.size(); ++j) {
    const TStepSetting& s = settings[j];
    // This copy lets setUp replay the same draws for both the shared and the checked run.
    const TXorShift start = random;
    // Gives 2 to 60 present particles.
    const int count = 2 + static_cast<int>(random() % 59);
    random();  // the next setting starts from other numbers
    auto setUp = [&] {
      TXorShift r = start;
      // Skips the draw that chose `count`, so the placement starts on the draw made just below.
      r();
      PlaceRandomSet(r, count, static_cast<int>(j % 3));
      SelectFormula(s.Formula);
      SelectColour(s.Colour);
      SelectScope(s.Taoscope);
      Settings.CheckBox1 = s.CheckBox1;
      Settings.CheckBox2 = s.CheckBox2;
      Settings.CheckBox3 = s.CheckBox3;
      // Blockade, walls, heater and cooler rotate with j by different periods (3, 4, 2 and 4), so
      // their combinations vary across settings.
      Settings.Blockade = j % 3 == 2;
      const int wall = static_cast<int>(j % 4);
      Settings.Thermosout = wall == 0;
      Settings.Thermos3X3 = wall == 1;
      Settings.Thermos20X20 = wall == 2;
      Settings.ThermosNXN = wall == 3;
      Settings.Warm = j % 2 == 1;
      Settings.Cool = (j / 2) % 2 == 1;
    };
    SCOPED_TRACE("setting " + std::to_string(j) + ", " + std::to_string(count) + " particles");
    const TRunRecord shared = RecordRun(TStepEvaluation::Shared, setUp, steps);
    const TRunRecord checked = RecordRun(TStepEvaluation::Checked, setUp, steps);
    // The shared run must end without a fault and without any step redone checked; the checked run
    // must then match it byte for byte.
    ASSERT_EQ(shared.Fault, "");
    EXPECT_EQ(shared.Redos, 0u);
    ExpectSameRuns(shared, checked);
    // An ASSERT failure only returns from ExpectSameRuns, so the loop checks for a fatal failure
    // itself and stops at the first failing setting.
    if (::testing::Test::HasFatalFailure()) return;
  }
}

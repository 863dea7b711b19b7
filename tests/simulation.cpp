// The time-stepping loop, driven headless through the host hooks.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/Forces.h"
#include "engine/Simulation.h"
#include "model/Global.h"
#include "platform/Errors.h"
#include "support/EngineState.h"

namespace {

// The ten bytes of an extended value (the rest of its storage is padding).
bool SameBits(Extended a, Extended b) { return std::memcmp(&a, &b, 10) == 0; }

// Starts a run as the Go button does: Stopped 0, from StepCount.
void Go() {
  Stopped = 0;
  RunSimulation(StepCount);
}

// E, Ak, Gravoscope and ThermosOUT checked; every check box unchecked.
TEST(Simulation, SettingsStartInTheirDesignStates) {
  const TSimulationSettings s;
  const struct {
    const char* name;
    bool state, checked;
  } rows[] = {
      {"E", s.Exponential, true},       {"PE", s.PolyExpon, false},
      {"PES", s.PolyExpSum, false},     {"EPES", s.ExpoPolyExpSum, false},
      {"EPES-", s.EPESminus, false},    {"(1+6)'", s.CheckBox1, false},
      {"(2)'", s.CheckBox2, false},     {"(3-:-5)'", s.CheckBox3, false},
      {"Ak", s.Ak, true},               {"Bk", s.Bk, false},
      {"Ck", s.Ck, false},              {"Taoscope", s.Taoscope, false},
      {"Gravoscope", s.Gravoscope, true}, {"ThermosOUT", s.Thermosout, true},
      {"Thermos3X3", s.Thermos3X3, false}, {"Thermos20X20", s.Thermos20X20, false},
      {"ThermosNXN", s.ThermosNXN, false}, {"Blockade", s.Blockade, false},
      {"Heater", s.Warm, false},        {"Cooler", s.Cool, false},
      {"Show Listing", s.ShowList, false},
  };
  for (const auto& row : rows) EXPECT_EQ(row.state, row.checked) << row.name;
}

TEST(Simulation, VelocityFactors) {
  struct Row {
    bool warm, cool;
    Extended heater, cooler;
  };
  const Row rows[] = {
      {false, false, 1, 1}, {true, false, 1.01L, 1}, {false, true, 1, 0.99L}, {true, true, 1.01L, 0.99L}};
  for (const Row& row : rows) {
    ResetEngineState();
    Settings.Warm = row.warm;
    Settings.Cool = row.cool;
    EXPECT_EQ(HeaterFactor(), row.heater);
    EXPECT_EQ(CoolerFactor(), row.cooler);
  }
}

// A stop in the first step's message round gives exactly one step; the label, the
// drawing and the listing follow their switches.
TEST(Simulation, StopInFirstRoundGivesOneStep) {
  struct Row {
    int32_t start;
    bool showTime, showList;
    int32_t expected;
  };
  const Row rows[] = {{0, false, false, 1},
                      {41, true, false, 42},
                      {-3, true, true, -2},
                      {7, false, true, 8},
                      {INT32_MAX, true, false, INT32_MIN}};
  for (const Row& row : rows) {
    SCOPED_TRACE("start " + std::to_string(row.start));
    ResetEngineState();
    SetWorkedParameters();
    dt = 0.001L;
    PlaceParticle(1, 1, 0, 0);
    PlaceParticle(2, -1, 0.5L, 0);
    ShowTime = row.showTime;
    Settings.ShowList = row.showList;
    InstallRecordingHost(StopInRound(1));
    StepCount = row.start;
    Go();
    EXPECT_EQ(StepCount, row.expected);
    EXPECT_EQ(Recorder.Rounds, 1);
    EXPECT_EQ(Recorder.Draws, 1);
    EXPECT_EQ(Recorder.Labels, row.showTime ? 1 : 0);
    if (row.showTime) {
      EXPECT_EQ(Recorder.LastLabel, row.expected);
    }
    EXPECT_EQ(Recorder.Listings, row.showList ? 1 : 0);
    EXPECT_NE(X[1], 1.0L);
  }
}

// Without hooks the step still happens; the test at the end sees the Stopped it finds.
TEST(Simulation, EmptyHooksAreSkipped) {
  ResetEngineState();
  SetWorkedParameters();
  dt = 0.01L;
  PlaceParticle(1, 1, 0, 0);
  PlaceParticle(2, 0, 0, 0);
  ShowTime = 1;
  Settings.ShowList = true;
  Stopped = 1;
  RunSimulation(5);
  EXPECT_EQ(StepCount, 6);
  EXPECT_NE(X[1], 1.0L);
}

// Two particles, one step: each axis is velocity first, then position, from forces of
// the positions at the start of the step, and the factors scale the carried velocity.
TEST(Simulation, SemiImplicitEulerStep) {
  ResetEngineState();
  SetWorkedParameters();
  SelectFormula(TFormula::EPES);
  SelectScope(true);
  Settings.Warm = Settings.Cool = true;
  dt = 0.01L;
  PlaceParticle(1, 3, 1, -2);
  PlaceParticle(2, -1, 0.5L, 1.5L);
  const Extended u0[3][3] = {{0, 0, 0}, {0.25L, -0.5L, 1}, {-0.125L, 2, 0.75L}};
  for (int k = 1; k <= 2; ++k) {
    Ux[k] = NewUx[k] = u0[k][0];
    Uy[k] = NewUy[k] = u0[k][1];
    Uz[k] = NewUz[k] = u0[k][2];
  }
  // By hand, with the forces of the starting positions.
  Extended newU[3][3], newC[3][3];
  const Extended start[3][3] = {{0, 0, 0}, {3, 1, -2}, {-1, 0.5L, 1.5L}};
  const Extended f = fpu::Mul(0.99L, 1.01L);
  for (int k = 1; k <= 2; ++k)
    for (int axis = 0; axis < 3; ++axis) {
      const Extended a = fpu::Mul(ForceOn(axis, k), dt);
      newU[k][axis] = fpu::Add(fpu::Mul(f, u0[k][axis]), a);
      newC[k][axis] = fpu::Add(start[k][axis], fpu::Mul(newU[k][axis], dt));
    }
  InstallRecordingHost(StopInRound(1));
  Go();
  for (int k = 1; k <= 2; ++k) {
    SCOPED_TRACE("particle " + std::to_string(k));
    EXPECT_TRUE(SameBits(NewUx[k], newU[k][0]));
    EXPECT_TRUE(SameBits(NewUy[k], newU[k][1]));
    EXPECT_TRUE(SameBits(NewUz[k], newU[k][2]));
    EXPECT_TRUE(SameBits(NewX[k], newC[k][0]));
    EXPECT_TRUE(SameBits(NewY[k], newC[k][1]));
    EXPECT_TRUE(SameBits(NewZ[k], newC[k][2]));
    // copied back into the current arrays and the display
    EXPECT_EQ(X[k], NewX[k]);
    EXPECT_EQ(Y[k], NewY[k]);
    EXPECT_EQ(Z[k], NewZ[k]);
    EXPECT_EQ(Ux[k], NewUx[k]);
    EXPECT_EQ(Uy[k], NewUy[k]);
    EXPECT_EQ(Uz[k], NewUz[k]);
    EXPECT_EQ(ViewX[k], NewX[k]);
    EXPECT_EQ(ViewY[k], NewY[k]);
    EXPECT_EQ(ViewZ[k], NewZ[k]);
  }
  EXPECT_NEAR(static_cast<double>(f), 0.9999, 1e-15);
}

// The factors multiply the velocity carried in the next-step buffer, step after step.
TEST(Simulation, HeaterAndCoolerScaleTheCarriedVelocity) {
  struct Row {
    bool warm, cool;
  };
  for (const Row& row : {Row{false, false}, Row{true, false}, Row{false, true}, Row{true, true}}) {
    ResetEngineState();
    SetWorkedParameters();
    dt = 0.5L;
    PlaceParticle(1, 1, 2, 3);  // alone: no force
    NewUx[1] = 0.3L;
    NewUy[1] = -0.7L;
    NewUz[1] = 1.1L;
    Settings.Warm = row.warm;
    Settings.Cool = row.cool;
    InstallRecordingHost(StopInRound(2));
    Go();
    const Extended f = fpu::Mul(row.cool ? 0.99L : 1.0L, row.warm ? 1.01L : 1.0L);
    const Extended u[3] = {0.3L, -0.7L, 1.1L}, c[3] = {1, 2, 3};
    const Extended* got[3][2] = {{&NewUx[1], &NewX[1]}, {&NewUy[1], &NewY[1]}, {&NewUz[1], &NewZ[1]}};
    for (int axis = 0; axis < 3; ++axis) {
      const Extended once = fpu::Mul(f, u[axis]);
      const Extended twice = fpu::Mul(f, once);
      const Extended place = fpu::Add(fpu::Add(c[axis], fpu::Mul(once, dt)), fpu::Mul(twice, dt));
      EXPECT_TRUE(SameBits(*got[axis][0], twice)) << row.warm << row.cool << " axis " << axis;
      EXPECT_TRUE(SameBits(*got[axis][1], place)) << row.warm << row.cool << " axis " << axis;
    }
  }
}

enum class TWall { Out, W3, W20, WN };

void SelectWall(TWall w) {
  Settings.Thermosout = w == TWall::Out;
  Settings.Thermos3X3 = w == TWall::W3;
  Settings.Thermos20X20 = w == TWall::W20;
  Settings.ThermosNXN = w == TWall::WN;
}

// With dt = 0 nothing moves, so a particle stays where the row puts it: beyond a wall its
// x or z velocity is reversed after every step, at the wall or inside nothing changes;
// any wall zeroes the y velocity off y = 0. The current velocity keeps the step's value
// from before the walls.
TEST(Simulation, Walls) {
  struct Row {
    const char* name;
    TWall wall;
    int axis;
    Extended place;
    int steps;
    bool acts;  // reversal in x and z, zeroing in y
  };
  const Row rows[] = {
      {"3X3 at 1.5", TWall::W3, 0, 1.5L, 1, false},
      {"3X3 at -1.5", TWall::W3, 0, -1.5L, 1, false},
      {"3X3 at 1.6", TWall::W3, 0, 1.6L, 1, true},
      {"3X3 at 1.6, two steps", TWall::W3, 0, 1.6L, 2, true},
      {"3X3 at 1.6, three steps", TWall::W3, 0, 1.6L, 3, true},
      {"3X3 at -1.6", TWall::W3, 0, -1.6L, 1, true},
      {"3X3 z at 1.5", TWall::W3, 2, 1.5L, 1, false},
      {"3X3 z at -1.6", TWall::W3, 2, -1.6L, 2, true},
      {"20X20 at 10", TWall::W20, 0, 10, 1, false},
      {"20X20 at 1.6", TWall::W20, 0, 1.6L, 1, false},
      {"20X20 at 10.5", TWall::W20, 0, 10.5L, 1, true},
      {"20X20 z at -10.5", TWall::W20, 2, -10.5L, 1, true},
      {"NXN at 100", TWall::WN, 0, 100, 1, false},
      {"NXN at -100.5", TWall::WN, 0, -100.5L, 1, true},
      {"NXN z at 100.5", TWall::WN, 2, 100.5L, 3, true},
      {"OUT far away", TWall::Out, 0, 1e6L, 2, false},
      {"OUT z far away", TWall::Out, 2, -1e6L, 1, false},
      {"OUT y off the plane", TWall::Out, 1, 5, 1, false},
      {"3X3 y at 0", TWall::W3, 1, 0, 1, false},
      {"3X3 y just above 0", TWall::W3, 1, 1e-30L, 1, true},
      {"20X20 y below 0", TWall::W20, 1, -3, 2, true},
      {"NXN y far above", TWall::WN, 1, 1e6L, 1, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ResetEngineState();
    SetWorkedParameters();
    dt = 0;
    PlaceParticle(1, row.axis == 0 ? row.place : 0, row.axis == 1 ? row.place : 0,
                  row.axis == 2 ? row.place : 0);
    const Extended u = -0.75L;
    Extended* const newU[3] = {&NewUx[1], &NewUy[1], &NewUz[1]};
    Extended* const curU[3] = {&Ux[1], &Uy[1], &Uz[1]};
    *newU[row.axis] = u;
    SelectWall(row.wall);
    InstallRecordingHost(StopInRound(row.steps));
    Go();
    Extended expectedNew = u, expectedCur = u;
    if (row.acts && row.axis == 1) {
      expectedNew = 0;
      expectedCur = row.steps == 1 ? u : 0;
    } else if (row.acts) {
      const bool odd = row.steps % 2 == 1;
      expectedNew = odd ? -u : u;
      expectedCur = odd ? u : -u;
    }
    EXPECT_EQ(*newU[row.axis], expectedNew);
    EXPECT_EQ(*curU[row.axis], expectedCur);
    if (expectedNew == 0) {
      EXPECT_FALSE(std::signbit(*newU[row.axis])) << "the zero stored is +0";
    }
    EXPECT_EQ(NewX[1], row.axis == 0 ? row.place : 0) << "walls never move a particle";
  }
}

// The walls act on every slot's next-step buffers, absent and held ones included, and
// leave their current values alone.
TEST(Simulation, WallsReachAbsentAndHeldSlots) {
  ResetEngineState();
  SetWorkedParameters();
  dt = 0.01L;
  Settings.Blockade = true;
  SelectWall(TWall::W3);
  PlaceParticle(2, 2, 1, -2);  // held
  NewUx[2] = Ux[2] = 1;
  NewUy[2] = Uy[2] = 1;
  NewUz[2] = Uz[2] = 1;
  NewX[7] = 2;  // absent, its current place elsewhere
  NewY[7] = -1;
  NewZ[7] = -2;
  X[7] = 0.5L;
  NewUx[7] = NewUy[7] = NewUz[7] = Ux[7] = 1;
  InstallRecordingHost(StopInRound(1));
  Go();
  for (int32_t k : {2, 7}) {
    SCOPED_TRACE("slot " + std::to_string(k));
    EXPECT_EQ(NewUx[k], -1.0L);
    EXPECT_EQ(NewUy[k], 0.0L);
    EXPECT_EQ(NewUz[k], -1.0L);
    EXPECT_EQ(Ux[k], 1.0L);
  }
  EXPECT_EQ(X[2], 2.0L);
  EXPECT_EQ(NewX[2], 2.0L);
  EXPECT_EQ(X[7], 0.5L);
  EXPECT_EQ(NewX[7], 2.0L);
}

// With "Blockade" slots 1 to 4 keep every value but still act on the others.
TEST(Simulation, BlockadeHoldsTheFirstFourSlotsAsSources) {
  ResetEngineState();
  SetWorkedParameters();
  SelectFormula(TFormula::PES);
  SelectScope(true);
  dt = 0.05L;
  Settings.Blockade = true;
  const Extended places[][3] = {{0, 0, 0},     {1, 0, 0},  {0, 4, 0},    {0, 0, 5},
                                {-3, -3, 0.5L}, {4, 4, 4}, {-1, 2, -2.5L}};
  for (int32_t k = 1; k <= 6; ++k) {
    PlaceParticle(k, places[k][0], places[k][1], places[k][2]);
    Ux[k] = NewUx[k] = 0.125L * k;
  }
  Extended expected[7], withoutHeld[7];
  for (int32_t k = 5; k <= 6; ++k) expected[k] = fpu::Add(NewUx[k], fpu::Mul(ForceX(k), dt));
  for (int32_t k = 1; k <= 4; ++k) Present[k] = 0;
  for (int32_t k = 5; k <= 6; ++k) withoutHeld[k] = fpu::Add(NewUx[k], fpu::Mul(ForceX(k), dt));
  for (int32_t k = 1; k <= 4; ++k) Present[k] = 1;
  InstallRecordingHost(StopInRound(2));
  Go();
  for (int32_t k = 1; k <= 4; ++k) {
    SCOPED_TRACE("held slot " + std::to_string(k));
    EXPECT_EQ(X[k], places[k][0]);
    EXPECT_EQ(Y[k], places[k][1]);
    EXPECT_EQ(Z[k], places[k][2]);
    EXPECT_EQ(NewX[k], places[k][0]);
    EXPECT_EQ(Ux[k], 0.125L * k);
    EXPECT_EQ(NewUx[k], 0.125L * k);
  }
  // After the first of the two steps the velocities of 5 and 6 were the expected ones;
  // check them through a one-step run from the same start.
  for (int32_t k = 1; k <= 6; ++k) {
    PlaceParticle(k, places[k][0], places[k][1], places[k][2]);
    Ux[k] = NewUx[k] = 0.125L * k;
  }
  InstallRecordingHost(StopInRound(1));
  Go();
  for (int32_t k = 5; k <= 6; ++k) {
    EXPECT_TRUE(SameBits(NewUx[k], expected[k])) << k;
    EXPECT_FALSE(SameBits(NewUx[k], withoutHeld[k])) << k;
    EXPECT_EQ(X[k], NewX[k]);
  }
}

// A held slot whose buffers differ from its current values (as after the editor's
// "&Yes") keeps its current values and display: nothing is copied back into it.
TEST(Simulation, BlockadeCopiesNothingBackIntoHeldSlots) {
  ResetEngineState();
  SetWorkedParameters();
  dt = 0.01L;
  Settings.Blockade = true;
  PlaceParticle(3, 1, 0.5L, -1);
  NewX[3] = 2;
  NewUy[3] = 0.75L;
  PlaceParticle(6, -1, 0, 0);
  InstallRecordingHost(StopInRound(2));
  Go();
  EXPECT_EQ(X[3], 1.0L);
  EXPECT_EQ(ViewX[3], 1.0L);
  EXPECT_EQ(Uy[3], 0.0L);
  EXPECT_EQ(NewX[3], 2.0L);
  EXPECT_EQ(NewUy[3], 0.75L);
  EXPECT_NE(X[6], -1.0L);
  EXPECT_EQ(X[6], NewX[6]);
}

TEST(Simulation, BlockadeWithFewerThanFiveSlotsStepsNothing) {
  ResetEngineState();
  SetWorkedParameters();
  dt = 0.05L;
  Settings.Blockade = true;
  ParticleCount = 4;
  PlaceParticle(1, 1, 0, 0);
  PlaceParticle(2, -1, 0, 0);
  NewUx[1] = Ux[1] = 1;
  InstallRecordingHost(StopInRound(1));
  Go();
  EXPECT_EQ(StepCount, 1);
  EXPECT_EQ(X[1], 1.0L);
  EXPECT_EQ(NewX[1], 1.0L);
  EXPECT_EQ(NewUx[1], 1.0L);
}

// What the user changes in a message round acts from the next step on.
TEST(Simulation, SettingsChangedDuringARunActFromTheNextStep) {
  ResetEngineState();
  SetWorkedParameters();
  dt = 0;
  PlaceParticle(1, 2, 0, 0);
  NewUx[1] = 1;
  InstallRecordingHost([](int round) {
    if (round == 1) {
      Settings.Warm = true;
      Settings.ShowList = true;
      SelectWall(TWall::W3);
    }
    if (round == 3) Stopped = 1;
  });
  Go();
  // step 1: 1; step 2: 1.01, reversed; step 3: 1.01 × -1.01, reversed
  EXPECT_EQ(NewUx[1], -fpu::Mul(1.01L, -1.01L));
  EXPECT_EQ(Recorder.Listings, 2);
  EXPECT_EQ(StepCount, 3);
}

// Open or New during a run resets StepCount; the run's own count overwrites it.
TEST(Simulation, RunKeepsItsOwnCount) {
  ResetEngineState();
  SetWorkedParameters();
  PlaceParticle(1, 1, 0, 0);
  InstallRecordingHost([](int round) {
    if (round == 1) StepCount = 0;
    if (round == 2) Stopped = 1;
  });
  StepCount = 10;
  Go();
  EXPECT_EQ(StepCount, 12);
}

// A fault in the middle of a step leaves the current arrays and StepCount at the last
// complete step, the buffers of the slots already advanced changed, Stopped 0.
TEST(Simulation, FaultMidStepLeavesTheLastCompleteStep) {
  ResetEngineState();
  SetWorkedParameters();
  SelectScope(true);
  dt = 0.01L;
  PlaceParticle(1, 4, 0, 0);
  PlaceParticle(2, -2, 1, 0);
  NewUx[1] = Ux[1] = 0.5L;
  struct {
    Extended x1, ux1, viewX1, newX2, newUx2;
  } before{};
  InstallRecordingHost([&before](int round) {
    if (round == 2) {
      // A set loaded during the run puts slot 3 onto slot 2: the next step faults at slot 2.
      PlaceParticle(3, X[2], Y[2], Z[2]);
      before = {X[1], Ux[1], ViewX[1], NewX[2], NewUx[2]};
    }
    if (round == 5) Stopped = 1;
  });
  StepCount = 0;
  EXPECT_THROW(Go(), EZeroDivide);
  EXPECT_EQ(StepCount, 2);
  EXPECT_EQ(Stopped, 0);
  EXPECT_EQ(Recorder.Rounds, 2);
  EXPECT_EQ(Recorder.Draws, 2);
  EXPECT_TRUE(SameBits(X[1], before.x1));
  EXPECT_TRUE(SameBits(Ux[1], before.ux1));
  EXPECT_TRUE(SameBits(ViewX[1], before.viewX1));
  EXPECT_FALSE(SameBits(NewX[1], before.x1)) << "slot 1 was advanced before the fault";
  EXPECT_TRUE(SameBits(NewX[2], before.newX2));
  EXPECT_TRUE(SameBits(NewUx[2], before.newUx2));
  // The next run, after the stop click, counts on from the last complete step.
  Present[3] = 0;
  InstallRecordingHost(StopInRound(1));
  Go();
  EXPECT_EQ(StepCount, 3);
}

// Two clicks on Go in one message round: the first stops the run, the second starts a
// new one inside it; stopping that one ends both, with the inner run's count.
TEST(Simulation, NestedRunFromTwoClicks) {
  ResetEngineState();
  SetWorkedParameters();
  dt = 0.01L;
  PlaceParticle(1, 1, 0, 0);
  PlaceParticle(2, 0, 1, 0);
  int innerReturned = 0;
  InstallRecordingHost([&innerReturned](int round) {
    if (round == 2) {
      Stopped = 1;  // Stop
      Stopped = 0;  // Go
      RunSimulation(StepCount);
      ++innerReturned;
    }
    if (round == 5) Stopped = 1;
  });
  StepCount = 0;
  Go();
  EXPECT_EQ(innerReturned, 1);
  EXPECT_EQ(StepCount, 5);
  EXPECT_EQ(Recorder.Rounds, 5);
  EXPECT_EQ(Recorder.Draws, 5);
}

// A set of particles in motion, for the long runs below.
void MovingSet() {
  ResetEngineState();
  SetWorkedParameters();
  C2 = 4;
  D2 = 7;
  SelectFormula(TFormula::EPES);
  SelectScope(true);
  SelectWall(TWall::W20);
  Settings.Warm = true;
  dt = 0.01L;
  int32_t k = 1;
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 2; ++j)
      for (int l = 0; l < 2; ++l, k += 8) {
        PlaceParticle(k, 3.0L * i - 1.5L, 2.5L * j, 3.5L * l - 1);
        NewUx[k] = Ux[k] = 0.1L * (i - j);
        NewUz[k] = Uz[k] = 0.2L * (l - i);
      }
}

struct TSnapshot {
  std::vector<Extended> values;
  int32_t stepCount;
};

TSnapshot Snapshot() {
  TSnapshot s;
  for (const TParticleArray* a : {&X, &NewX, &Y, &NewY, &Z, &NewZ, &Ux, &NewUx, &Uy, &NewUy, &Uz,
                                  &NewUz, &ViewX, &ViewY, &ViewZ})
    for (int k = 1; k <= MaxParticles; ++k) s.values.push_back((*a)[k]);
  s.stepCount = StepCount;
  return s;
}

void ExpectSameBits(const TSnapshot& a, const TSnapshot& b) {
  ASSERT_EQ(a.values.size(), b.values.size());
  for (size_t i = 0; i < a.values.size(); ++i)
    ASSERT_TRUE(SameBits(a.values[i], b.values[i])) << "value " << i;
  EXPECT_EQ(a.stepCount, b.stepCount);
}

// A few hundred steps end bit for bit in the same state, whether in one run or in two
// runs that continue one another.
TEST(Simulation, LongRunIsReproducible) {
  MovingSet();
  const TSnapshot start = Snapshot();
  InstallRecordingHost(StopInRound(300));
  Go();
  const TSnapshot first = Snapshot();
  EXPECT_EQ(first.stepCount, 300);
  for (Extended v : first.values) ASSERT_TRUE(std::isfinite(v));
  EXPECT_NE(first.values, start.values);

  MovingSet();
  InstallRecordingHost(StopInRound(300));
  Go();
  ExpectSameBits(first, Snapshot());

  MovingSet();
  InstallRecordingHost(StopInRound(120));
  Go();
  InstallRecordingHost(StopInRound(180));
  Go();
  ExpectSameBits(first, Snapshot());
}

}  // namespace

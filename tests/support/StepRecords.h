// Runs of the time-stepping loop recorded step by step, so that the shared and the
// checked evaluation of the same start can be compared bit for bit.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/Simulation.h"
#include "support/EngineState.h"
#include "support/Random.h"

// StepThreads set for as long as it lives.
class TStepThreads {
 public:
  explicit TStepThreads(int threads);
  ~TStepThreads();

 private:
  int saved_;
};

// What one run did: the state after every step, how it ended and what it left.
struct TRunRecord {
  std::vector<std::vector<uint8_t>> Steps;  // the state's bytes after each step
  std::vector<uint8_t> End;                 // the state's bytes when the run returned
  std::string Fault;                        // the exception's type and message, or empty
  uint64_t Redos = 0;                       // steps done again checked during the run
};

// The state the loop writes, as bytes: the ten bytes of every current, next-step and
// display value of each slot, then StepCount and Stopped.
std::vector<uint8_t> StateBytes();

// Calls setUp, then runs the loop with the given evaluation until the round `steps`
// (or a fault); duringRound, when given, runs first in every round with its number.
TRunRecord RecordRun(TStepEvaluation evaluation, const std::function<void()>& setUp, int steps,
                     const std::function<void(int round)>& duringRound = {});

// Both runs step for step and at their end: same bytes, same fault.
void ExpectSameRuns(const TRunRecord& shared, const TRunRecord& checked);

// Uniform in [lo, hi).
double Uniform(TXorShift& random, double lo, double hi);

// A fixed-seed random set: `count` present slots (2..60) scattered over the 60 with the
// others absent, at least `gap` apart inside a cube of half-width `size`, with small
// velocities; the group parameters drawn near the design values, group 2 equal to
// group 1, sharing its B..F only, or its own, by `groups` (0, 1, 2); dt from 0.001 to 0.01.
void PlaceRandomSet(TXorShift& random, int count, int groups, double size = 8, double gap = 0.4);


// One setting of the comparison runs.
struct TStepSetting {
  TFormula Formula;
  TColour Colour;
  bool Taoscope;
  bool CheckBox1, CheckBox2, CheckBox3;
};

// Each formula under each colour option, and PES under each term switch, the display
// modes in turn.
std::vector<TStepSetting> EverySetting(const std::vector<TFormula>& formulas);

// For each setting a fresh random set (2 to 60 present slots, the groups equal, sharing
// B..F or apart, blockade, walls, heater and cooler in rotation) run `steps` steps
// shared and checked: the same state after every step, and not one shared step done
// again checked.
void ExpectRandomRunsAgree(const std::vector<TStepSetting>& settings, int steps);

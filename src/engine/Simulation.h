// The time-stepping loop: semi-implicit Euler steps of unit mass until a step's round of
// message processing leaves Stopped not 0.
#pragma once

#include <cstdint>

#include "engine/Settings.h"
#include "platform/X87.h"

// Runs steps counting on from StartStep (the caller passes StepCount and has set
// Stopped to 0). A fault inside a step leaves at once: the current arrays and
// StepCount keep the last complete step, Stopped stays 0, the exception propagates.
void RunSimulation(int32_t StartStep);

// How a step evaluates its forces and updates. Shared, the program's way, evaluates the
// whole step at once with the factors that components and directions have in common
// computed once and the fault flags read at its end; when one is set, or the step
// starts from a value that is not finite, the step is done again Checked from the same
// starting values. Checked alone, every operation checked as it runs, is the reference
// the shared step is measured and tested against: both give the same bits.
enum class TStepEvaluation { Shared, Checked };
extern TStepEvaluation StepEvaluation;

// How many steps the shared evaluation left to the checked one since the program
// started: for a fault flag, a start that is not finite, or settings it does not take.
extern uint64_t CheckedRedos;

// 0.99 while "Cooler" is checked, else 1.
Extended CoolerFactor();
// 1.01 while "Heater" is checked, else 1.
Extended HeaterFactor();

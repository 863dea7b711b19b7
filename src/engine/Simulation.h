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

// 0.99 while "Cooler" is checked, else 1.
Extended CoolerFactor();
// 1.01 while "Heater" is checked, else 1.
Extended HeaterFactor();

// The forces of one whole step at once, with unchecked operations and every factor that
// the three components and the two directions of a pair have in common computed once,
// its rows shared among the threads the step may use (StepWorkers.h).
#pragma once

#include <cstdint>

#include "engine/Formulas.h"
#include "model/Global.h"

struct TStepForces {
  formulas::TGroup Groups[2];          // the step's two groups with their shell scales
  Extended Force[3][MaxParticles + 1];  // by axis (x, y, z), for the stepped slots
  unsigned short Faults;               // the fault flags the evaluation raised
};

// The forces on the present slots first..N, as ForceX, ForceY and ForceZ give them when
// none of them faults, with the fault flags raised on every thread that took part
// (the group scales among them even where the formula does not use them, as every
// checked call takes them). Leaves this thread's flags to gather after it. Reads the
// state the sums read and writes only `out` and its own scratch; returns false, having
// computed nothing, unless exactly one formula block is checked.
bool SharedForces(int32_t first, int32_t N, TStepForces& out);

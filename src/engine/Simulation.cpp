#include "engine/Simulation.h"

#include <cstring>

#include "engine/Forces.h"
#include "engine/Operations.h"
#include "engine/SharedForces.h"
#include "model/Global.h"

Extended CoolerFactor() { return Settings.Cool ? 0.99L : 1.0L; }

Extended HeaterFactor() { return Settings.Warm ? 1.01L : 1.0L; }

TStepEvaluation StepEvaluation = TStepEvaluation::Shared;
uint64_t CheckedRedos = 0;

namespace {

// One axis of a slot: the velocity carried in the next-step buffer is scaled by the
// heater and cooler factors before the new force term is added.
template <class Op>
inline void Update(Extended force, Extended& u, Extended& c) {
  const Extended a = Op::Mul(force, dt);
  const Extended heat = HeaterFactor();
  const Extended cool = CoolerFactor();
  const Extended f = Op::Mul(cool, heat);
  u = Op::Add(Op::Mul(f, u), a);
  c = Op::Add(c, Op::Mul(u, dt));
}

TParticleArray* const NewC[3] = {&NewX, &NewY, &NewZ};
TParticleArray* const NewU[3] = {&NewUx, &NewUy, &NewUz};

// The update of the present slots first..N, slot after slot and x, y, z, each force
// computed and checked just before it is used.
void AdvanceChecked(int32_t first, int32_t N) {
  for (int32_t k = first; k <= N; ++k) {
    if (Present[k] == 0) continue;
    Update<TCheckedOps>(ForceX(k), NewUx[k], NewX[k]);
    Update<TCheckedOps>(ForceY(k), NewUy[k], NewY[k]);
    Update<TCheckedOps>(ForceZ(k), NewUz[k], NewZ[k]);
  }
}

// Not an infinity, a NaN or another value with the highest exponent.
bool Finite(const Extended& v) {
  uint16_t top;
  std::memcpy(&top, reinterpret_cast<const char*>(&v) + 8, 2);
  return (top & 0x7FFF) != 0x7FFF;
}

// Whether every value a step starts from is finite: then a value that is not can come
// only from an operation that raised a fault flag, and the shared step's numbers are
// the checked step's wherever the flags stay clear.
bool StepStartsFinite(int32_t first, int32_t N) {
  for (const Extended* p : {&dt, &A1, &B1, &C1, &D1, &F1, &A2, &B2, &C2, &D2, &F2})
    if (!Finite(*p)) return false;
  for (int32_t k = 1; k <= N; ++k) {
    if (Present[k] == 0) continue;
    if (!Finite(X[k]) || !Finite(Y[k]) || !Finite(Z[k])) return false;
    if (k < first) continue;
    for (int axis = 0; axis < 3; ++axis)
      if (!Finite((*NewC[axis])[k]) || !Finite((*NewU[axis])[k])) return false;
  }
  return true;
}

// The whole update at once: every force of the step from the shared evaluation, then
// the velocities and positions, all unchecked, and one read of the flags at the end.
// Writes the next-step buffers only when no fault flag was raised; returns false, with
// nothing written, when one was, or when the step is one the shared evaluation leaves
// to the checked one.
bool AdvanceShared(int32_t first, int32_t N) {
  bool any = false;
  for (int32_t k = first; k <= N && !any; ++k) any = Present[k] != 0;
  if (!any) return true;
  if (!StepStartsFinite(first, N)) return false;

  struct {
    TStepForces Forces;
    Extended U[3][MaxParticles + 1], C[3][MaxParticles + 1];
  } step;
  if (!SharedForces(first, N, step.Forces)) return false;
  for (int32_t k = first; k <= N; ++k) {
    if (Present[k] == 0) continue;
    for (int axis = 0; axis < 3; ++axis) {
      step.U[axis][k] = (*NewU[axis])[k];
      step.C[axis][k] = (*NewC[axis])[k];
      Update<TUncheckedOps>(step.Forces.Force[axis][k], step.U[axis][k], step.C[axis][k]);
    }
  }
  if ((fpu::unchecked::Faults(step) | step.Forces.Faults) != 0) return false;

  for (int32_t k = first; k <= N; ++k) {
    if (Present[k] == 0) continue;
    for (int axis = 0; axis < 3; ++axis) {
      (*NewU[axis])[k] = step.U[axis][k];
      (*NewC[axis])[k] = step.C[axis][k];
    }
  }
  return true;
}

// Walls at ±L in x and z reverse the next-step velocity of every slot beyond them; any
// wall zeroes the next-step y velocity off the plane y = 0. Positions stay.
void Walls(Extended L, int32_t N) {
  for (int32_t k = 1; k <= N; ++k) {
    if (NewX[k] > L) NewUx[k] = -NewUx[k];
    if (NewX[k] < -L) NewUx[k] = -NewUx[k];
    if (NewY[k] > 0) NewUy[k] = 0;
    if (NewY[k] < 0) NewUy[k] = 0;
    if (NewZ[k] > L) NewUz[k] = -NewUz[k];
    if (NewZ[k] < -L) NewUz[k] = -NewUz[k];
  }
}

}  // namespace

void RunSimulation(int32_t StartStep) {
  int32_t n = StartStep;
  do {
    // The counter wraps as a 32-bit register does.
    n = static_cast<int32_t>(static_cast<uint32_t>(n) + 1u);

    int32_t N = ParticleCount;
    if (N > MaxParticles) N = MaxParticles;
    // One reading decides both the update and the copy-back.
    const int32_t first = Settings.Blockade ? 5 : 1;

    // A fault found by the shared step is found again, with its exception and the
    // buffers it leaves, by the checked one from the same starting values.
    if (StepEvaluation == TStepEvaluation::Checked || !AdvanceShared(first, N)) {
      if (StepEvaluation == TStepEvaluation::Shared) ++CheckedRedos;
      AdvanceChecked(first, N);
    }

    for (int32_t k = first; k <= N; ++k) {
      if (Present[k] == 0) continue;
      X[k] = NewX[k];
      Ux[k] = NewUx[k];
      Y[k] = NewY[k];
      Uy[k] = NewUy[k];
      Z[k] = NewZ[k];
      Uz[k] = NewUz[k];
      ViewX[k] = NewX[k];
      ViewY[k] = NewY[k];
      ViewZ[k] = NewZ[k];
    }

    // After the copy-back: the current velocities keep their values from before the walls.
    if (Settings.Thermos3X3) Walls(1.5L, N);
    if (Settings.Thermos20X20) Walls(10.0L, N);
    if (Settings.ThermosNXN) Walls(100.0L, N);

    StepCount = n;
    if (ShowTime != 0 && EngineHost.ShowStepCount) EngineHost.ShowStepCount(StepCount);
    if (EngineHost.DrawParticles) EngineHost.DrawParticles();
    if (Settings.ShowList && EngineHost.FillListing) EngineHost.FillListing();
    if (EngineHost.ProcessMessages) EngineHost.ProcessMessages();
  } while (Stopped == 0);
}

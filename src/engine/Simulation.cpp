#include "engine/Simulation.h"

#include "engine/Forces.h"
#include "model/Global.h"

Extended CoolerFactor() { return Settings.Cool ? 0.99L : 1.0L; }

Extended HeaterFactor() { return Settings.Warm ? 1.01L : 1.0L; }

namespace {

// One axis of slot k: the velocity carried in the next-step buffer is scaled by the
// heater and cooler factors before the new force term is added.
template <Extended (*Force)(int32_t)>
inline void Advance(int32_t k, TParticleArray& NewC, TParticleArray& NewU) {
  const Extended a = fpu::Mul(Force(k), dt);
  const Extended heat = HeaterFactor();
  const Extended cool = CoolerFactor();
  const Extended f = fpu::Mul(cool, heat);
  NewU[k] = fpu::Add(fpu::Mul(f, NewU[k]), a);
  NewC[k] = fpu::Add(NewC[k], fpu::Mul(NewU[k], dt));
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

    for (int32_t k = first; k <= N; ++k) {
      if (Present[k] == 0) continue;
      Advance<ForceX>(k, NewX, NewUx);
      Advance<ForceY>(k, NewY, NewUy);
      Advance<ForceZ>(k, NewZ, NewUz);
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

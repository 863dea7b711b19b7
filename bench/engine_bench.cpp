// Time steps of 60 present particles on a lattice, headless, one benchmark per formula.
// One iteration is one step through RunSimulation; PairTerm is the time per pair term
// (60 × 59 sources × 3 components per step).
#include <benchmark/benchmark.h>

#include <cstring>

#include "engine/Settings.h"
#include "engine/Simulation.h"
#include "model/Global.h"

namespace {

constexpr double PairTermsPerStep = 60.0 * 59.0 * 3.0;

enum TFormula { E, PE, PES, EPES, EPESminus };

// 4 × 4 × 4 lattice points 1 apart, the first 60 of them; dt = 0 keeps the set in place,
// so every step does the same work.
void Prepare(TFormula formula) {
  for (TParticleArray* a : {&X, &NewX, &Y, &NewY, &Z, &NewZ, &Ux, &NewUx, &Uy, &NewUy, &Uz, &NewUz,
                            &ViewX, &ViewY, &ViewZ})
    std::memset(*a, 0, sizeof(TParticleArray));
  ParticleCount = MaxParticles;
  for (int k = 1; k <= MaxParticles; ++k) {
    const int n = k - 1;
    X[k] = NewX[k] = n % 4 - 1.5L;
    Y[k] = NewY[k] = (n / 4) % 4 - 1.5L;
    Z[k] = NewZ[k] = n / 16 - 1.5L;
    Ux[k] = NewUx[k] = 0.01L * (n % 3);
    Present[k] = 1;
  }
  A1 = A2 = 1;
  B1 = B2 = 2.718L;
  C1 = C2 = 5;
  D1 = D2 = 10;
  F1 = F2 = 20;
  dt = 0;
  Settings = TSimulationSettings();
  Settings.Exponential = formula == E;
  Settings.PolyExpon = formula == PE;
  Settings.PolyExpSum = formula == PES;
  Settings.ExpoPolyExpSum = formula == EPES;
  Settings.EPESminus = formula == EPESminus;
  EngineHost = TEngineHost();
  EngineHost.ProcessMessages = [] { Stopped = 1; };
  StepCount = 0;
}

void Step(benchmark::State& state, TFormula formula) {
  Prepare(formula);
  for (auto _ : state) {
    Stopped = 0;
    RunSimulation(StepCount);
  }
  benchmark::DoNotOptimize(NewX[1]);
  state.counters["PairTerm"] =
      benchmark::Counter(PairTermsPerStep, benchmark::Counter::kIsIterationInvariantRate |
                                               benchmark::Counter::kInvert);
}

void BM_E(benchmark::State& state) { Step(state, E); }
void BM_PE(benchmark::State& state) { Step(state, PE); }
void BM_PES(benchmark::State& state) { Step(state, PES); }
void BM_EPES(benchmark::State& state) { Step(state, EPES); }
void BM_EPESminus(benchmark::State& state) { Step(state, EPESminus); }

}  // namespace

BENCHMARK(BM_E)->Name("E");
BENCHMARK(BM_PE)->Name("PE");
BENCHMARK(BM_PES)->Name("PES");
BENCHMARK(BM_EPES)->Name("EPES");
BENCHMARK(BM_EPESminus)->Name("EPESminus");

BENCHMARK_MAIN();

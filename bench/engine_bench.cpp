// Time steps of 60 present particles on a lattice, headless, one benchmark per formula.
// One iteration is one step through RunSimulation; PairTerm is the time per pair term
// (60 × 59 sources × 3 components per step). The plain names are the program's shared
// step; "/checked" evaluates every step checked, and "/groups_apart" gives group 2 its
// own parameters, so that a pair across the groups takes the factors of both.
// CheckedRedos counts the shared steps that were done again checked (0 when the shared
// step ran throughout). Every benchmark keeps to one thread but "/threads", which lets
// a step use one thread per processor the process may run on.
#include <benchmark/benchmark.h>

#include <cstring>

#include "engine/Settings.h"
#include "engine/Simulation.h"
#include "engine/StepWorkers.h"
#include "model/Global.h"

namespace {

constexpr double PairTermsPerStep = 60.0 * 59.0 * 3.0;

enum TFormula { E, PE, PES, EPES, EPESminus };

// 4 × 4 × 4 lattice points 1 apart, the first 60 of them; dt = 0 keeps the set in place,
// so every step does the same work.
void Prepare(TFormula formula, bool groupsApart) {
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
  if (groupsApart) {
    A2 = 1.25L;
    B2 = 3.1L;
    C2 = 4.5L;
    D2 = 8;
    F2 = 16;
  }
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

void Step(benchmark::State& state, TFormula formula, TStepEvaluation evaluation = TStepEvaluation::Shared,
          bool groupsApart = false, int threads = 1) {
  Prepare(formula, groupsApart);
  StepEvaluation = evaluation;
  StepThreads = threads;
  const uint64_t redos = CheckedRedos;
  for (auto _ : state) {
    Stopped = 0;
    RunSimulation(StepCount);
  }
  StepEvaluation = TStepEvaluation::Shared;
  StepThreads = 1;
  benchmark::DoNotOptimize(NewX[1]);
  state.counters["CheckedRedos"] = static_cast<double>(CheckedRedos - redos);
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

BENCHMARK_CAPTURE(Step, E, E, TStepEvaluation::Shared, false, 0)->Name("E/threads")->UseRealTime();
BENCHMARK_CAPTURE(Step, PE, PE, TStepEvaluation::Shared, false, 0)->Name("PE/threads")->UseRealTime();
BENCHMARK_CAPTURE(Step, PES, PES, TStepEvaluation::Shared, false, 0)->Name("PES/threads")->UseRealTime();
BENCHMARK_CAPTURE(Step, EPES, EPES, TStepEvaluation::Shared, false, 0)->Name("EPES/threads")->UseRealTime();
BENCHMARK_CAPTURE(Step, EPESminus, EPESminus, TStepEvaluation::Shared, false, 0)->Name("EPESminus/threads")->UseRealTime();

BENCHMARK_CAPTURE(Step, E, E, TStepEvaluation::Checked)->Name("E/checked");
BENCHMARK_CAPTURE(Step, PE, PE, TStepEvaluation::Checked)->Name("PE/checked");
BENCHMARK_CAPTURE(Step, PES, PES, TStepEvaluation::Checked)->Name("PES/checked");
BENCHMARK_CAPTURE(Step, EPES, EPES, TStepEvaluation::Checked)->Name("EPES/checked");
BENCHMARK_CAPTURE(Step, EPESminus, EPESminus, TStepEvaluation::Checked)->Name("EPESminus/checked");

BENCHMARK_CAPTURE(Step, E, E, TStepEvaluation::Shared, true)->Name("E/groups_apart");
BENCHMARK_CAPTURE(Step, PE, PE, TStepEvaluation::Shared, true)->Name("PE/groups_apart");
BENCHMARK_CAPTURE(Step, PES, PES, TStepEvaluation::Shared, true)->Name("PES/groups_apart");
BENCHMARK_CAPTURE(Step, EPES, EPES, TStepEvaluation::Shared, true)->Name("EPES/groups_apart");
BENCHMARK_CAPTURE(Step, EPESminus, EPESminus, TStepEvaluation::Shared, true)->Name("EPESminus/groups_apart");

BENCHMARK_MAIN();

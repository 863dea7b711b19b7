// The window's part of a step, headless under Qt's offscreen platform (or on a display
// with QT_QPA_PLATFORM=xcb): the hooks the time-stepping loop calls after each step
// (step label, drawing, listing refill while "Show Listing" is checked, one message
// round) for 60 present particles that move a little every step, so that every drawing
// and every listed number changes. One iteration is one step's hooks; the engine's own
// work is not part of it.
#include <benchmark/benchmark.h>

#include <QApplication>

#include "BenchWindow.h"
#include "engine/Settings.h"
#include "model/Global.h"
#include "ui/Main.h"

namespace {

// 60 particles on a 4 × 4 × 4 lattice in the particle view.
void PlaceParticles() {
  ImageMode = 0;
  ParticleCount = MaxParticles;
  for (int k = 1; k <= MaxParticles; ++k) {
    const int n = k - 1;
    X[k] = NewX[k] = ViewX[k] = n % 4 - 1.5L;
    Y[k] = NewY[k] = ViewY[k] = (n / 4) % 4 - 1.5L;
    Z[k] = NewZ[k] = ViewZ[k] = n / 16 - 1.5L;
    Present[k] = 1;
  }
}

// The hooks in the loop's order, after a step that moved every particle.
void Hooks(benchmark::State& state, bool listing, bool label) {
  BenchWindow();
  PlaceParticles();
  MainForm->ShowList->setChecked(listing);
  ShowTime = label ? 1 : 0;
  QApplication::processEvents();
  int32_t n = 0;
  for (auto _ : state) {
    for (int k = 1; k <= MaxParticles; ++k) {
      X[k] = ViewX[k] = X[k] + 1e-3L;
      Y[k] = ViewY[k] = Y[k] + 5e-4L;
      Z[k] = ViewZ[k] = Z[k] - 1e-3L;
    }
    StepCount = ++n;
    if (ShowTime != 0 && EngineHost.ShowStepCount) EngineHost.ShowStepCount(StepCount);
    if (EngineHost.DrawParticles) EngineHost.DrawParticles();
    if (Settings.ShowList && EngineHost.FillListing) EngineHost.FillListing();
    if (EngineHost.ProcessMessages) EngineHost.ProcessMessages();
  }
  // What the last step asked for reaches the screen.
  QApplication::processEvents();
}

void BM_Drawing(benchmark::State& state) { Hooks(state, false, false); }
void BM_DrawingAndLabel(benchmark::State& state) { Hooks(state, false, true); }
void BM_DrawingAndListing(benchmark::State& state) { Hooks(state, true, false); }
void BM_DrawingListingAndLabel(benchmark::State& state) { Hooks(state, true, true); }

}  // namespace

BENCHMARK(BM_Drawing)->Name("Window/drawing");
BENCHMARK(BM_DrawingAndLabel)->Name("Window/drawing+label");
BENCHMARK(BM_DrawingAndListing)->Name("Window/drawing+listing");
BENCHMARK(BM_DrawingListingAndLabel)->Name("Window/drawing+listing+label");

BENCHMARK_MAIN();

/*
 * Prepares the engine's global state for a test: it clears the particle arrays and settings,
 * selects the formula, colour and scope flags, and places particles. Recorder stands in for the
 * engine's host hooks and counts each call, so tests can check how often the engine drew, listed
 * or handled messages.
 */
#include "support/EngineState.h"

#include <cstring>

#include "engine/Forces.h"
#include "model/Global.h"

void ResetEngineState() {
  for (TParticleArray* a : {&X, &NewX, &Y, &NewY, &Z, &NewZ, &Ux, &NewUx, &Uy, &NewUy, &Uz, &NewUz,
                            &ViewX, &ViewY, &ViewZ})
    std::memset(*a, 0, sizeof(TParticleArray));
  std::memset(Present, 0, sizeof Present);
  ParticleCount = MaxParticles;
  dt = A1 = B1 = C1 = D1 = F1 = A2 = B2 = C2 = D2 = F2 = 0;
  StepCount = 0;
  Stopped = 1;
  ShowTime = 0;
  Settings = TSimulationSettings();
  EngineHost = TEngineHost();
  fpu::Clear();
}

void SelectFormula(TFormula formula) {
  // Exactly one formula flag ends up true, so an earlier selection never lingers.
  Settings.Exponential = formula == TFormula::E;
  Settings.PolyExpon = formula == TFormula::PE;
  Settings.PolyExpSum = formula == TFormula::PES;
  Settings.ExpoPolyExpSum = formula == TFormula::EPES;
  Settings.EPESminus = formula == TFormula::EPESminus;
}

void SelectColour(TColour colour) {
  Settings.Ak = colour == TColour::Ak;
  Settings.Bk = colour == TColour::Bk;
  Settings.Ck = colour == TColour::Ck;
}

void SelectScope(bool taoscope) {
  Settings.Taoscope = taoscope;
  Settings.Gravoscope = !taoscope;
}

void SetWorkedParameters() {
  A1 = A2 = 1;
  B1 = B2 = 2.718L;
  C1 = C2 = 5;
  D1 = D2 = 10;
  F1 = F2 = 20;
}

void PlaceParticle(int32_t k, Extended x, Extended y, Extended z) {
  X[k] = NewX[k] = ViewX[k] = x;
  Y[k] = NewY[k] = ViewY[k] = y;
  Z[k] = NewZ[k] = ViewZ[k] = z;
  Present[k] = 1;
}

void WorkedSetting(TFormula formula, Extended r, int axis, int32_t source) {
  // The reset comes first, because it clears the parameters and settings set after it; r = 2 on
  // axis 1 puts particle 1 at (0, 2, 0).
  ResetEngineState();
  SetWorkedParameters();
  SelectFormula(formula);
  SelectScope(true);
  PlaceParticle(source, 0, 0, 0);
  PlaceParticle(1, axis == 0 ? r : 0, axis == 1 ? r : 0, axis == 2 ? r : 0);
}

Extended ForceOn(int axis, int32_t k) {
  return axis == 0 ? ForceX(k) : axis == 1 ? ForceY(k) : ForceZ(k);
}

TRecordingHost Recorder;

void InstallRecordingHost(std::function<void(int round)> onMessages) {
  // The hooks reach their counters through the global Recorder, which is cleared again on each
  // installation.
  Recorder = TRecordingHost();
  Recorder.OnMessages = std::move(onMessages);
  EngineHost.ShowStepCount = [](int32_t count) {
    ++Recorder.Labels;
    Recorder.LastLabel = count;
  };
  EngineHost.DrawParticles = [] { ++Recorder.Draws; };
  EngineHost.FillListing = [] { ++Recorder.Listings; };
  EngineHost.ProcessMessages = [] {
    // The round is counted before OnMessages runs, so the first call sees 1.
    int round = ++Recorder.Rounds;
    if (Recorder.OnMessages) Recorder.OnMessages(round);
  };
}

// StopInRound(2) sets Stopped only during the second round.
std::function<void(int round)> StopInRound(int n) {
  return [n](int round) {
    if (round == n) Stopped = 1;
  };
}

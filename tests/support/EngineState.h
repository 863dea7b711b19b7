// Set-up shared by the engine tests: a cleared particle state, the design settings, the
// parameters of the published worked values, and host hooks that count their calls.
#pragma once

#include <cstdint>
#include <functional>

#include "engine/Settings.h"
#include "platform/X87.h"

enum class TFormula { E, PE, PES, EPES, EPESminus };
enum class TColour { Ak, Bk, Ck };

// Every array, presence byte, count and parameter zeroed, ParticleCount 60, the design
// settings, Stopped 1, ShowTime 0, host hooks empty.
void ResetEngineState();

void SelectFormula(TFormula formula);
void SelectColour(TColour colour);
// Taoscope (true) or Gravoscope (false).
void SelectScope(bool taoscope);

// A = 1, B = 2.718, C = 5, D = 10, F = 20 in both groups.
void SetWorkedParameters();

// Places slot k at (x, y, z) in the current arrays and the next-step buffers alike, present.
void PlaceParticle(int32_t k, Extended x, Extended y, Extended z);

// The published worked-value set: the worked parameters, Taoscope and Ak checked, the
// source at the origin and particle 1 at distance r along the axis (0 x, 1 y, 2 z).
void WorkedSetting(TFormula formula, Extended r, int axis, int32_t source = 3);

// The force component on k along axis 0, 1 or 2.
Extended ForceOn(int axis, int32_t k);

// Host hooks that record their calls; OnMessages runs inside each round of message
// processing with the number of that round (1, 2, ...).
struct TRecordingHost {
  int Rounds = 0, Draws = 0, Listings = 0, Labels = 0;
  int32_t LastLabel = 0;
  std::function<void(int round)> OnMessages;
};
extern TRecordingHost Recorder;
// Resets Recorder and points EngineHost's hooks at it.
void InstallRecordingHost(std::function<void(int round)> onMessages);
// OnMessages that sets Stopped to 1 in round n.
std::function<void(int round)> StopInRound(int n);

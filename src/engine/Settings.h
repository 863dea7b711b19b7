// The simulation settings as the engine reads them: one Boolean per radio button and
// check box of the main window, kept equal to the controls at every moment by the
// window. Read afresh at every use, never cached across a step.
#pragma once

#include <cstdint>

struct TSimulationSettings {
  // formula set
  bool Exponential = true, PolyExpon = false, PolyExpSum = false, ExpoPolyExpSum = false,
       EPESminus = false;
  // term switches of PES
  bool CheckBox1 = false, CheckBox2 = false, CheckBox3 = false;
  // colour options (group split 30, 15, 10)
  bool Ak = true, Bk = false, Ck = false;
  // display mode
  bool Taoscope = false, Gravoscope = true;
  // walls
  bool Thermosout = true, Thermos3X3 = false, Thermos20X20 = false, ThermosNXN = false;
  bool Blockade = false, Warm = false, Cool = false, ShowList = false;
};

extern TSimulationSettings Settings;

// What the time-stepping loop reaches of the window between steps. Each hook may be
// left empty; the window sets them at creation.
struct TEngineHost {
  void (*ShowStepCount)(int32_t count) = nullptr;  // LTime's caption
  void (*DrawParticles)() = nullptr;
  void (*FillListing)() = nullptr;
  void (*ProcessMessages)() = nullptr;  // handle the pending messages once
};

extern TEngineHost EngineHost;

// While not 0, the loop writes the step count into the step label after every step.
extern uint8_t ShowTime;

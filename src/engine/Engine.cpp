/*
 * Defines the engine's single Settings and EngineHost objects, and ShowTime, which starts at 0.
 */
#include "engine/Settings.h"

TSimulationSettings Settings;
TEngineHost EngineHost;
uint8_t ShowTime = 0;

// The reference float-to-text conversion: exact, and slow for extreme magnitudes.
#pragma once

#include <string>

#include "platform/X87.h"

// The text FloatToStr must give for a value, with the current DecimalSeparator.
std::string ReferenceFloatToStr(Extended value);

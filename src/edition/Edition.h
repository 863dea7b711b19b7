// What the two programs built from this source do differently. Each program links
// exactly one compiled variant of Edition.cpp; nothing at run time switches.
#pragma once

namespace Edition {

extern const char* const ApplicationTitle;  // also the main window's caption

// Shell weights of the EPES and EPES- pair forces (the EPES F shell has none).
extern const long double EpesWeightC, EpesWeightD;
extern const long double EpesMinusWeightC, EpesMinusWeightD, EpesMinusWeightF;

// Whether Help > "English Help" opens its help file; in the edition build it does nothing.
extern const bool EnglishHelp;

}  // namespace Edition

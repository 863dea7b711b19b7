/*
 * Sets the constants for one of two builds: with TOLVO_KORVANE defined, that edition's title,
 * shell weights and no English help; otherwise the plain build's values.
 */
#include "edition/Edition.h"

namespace Edition {

#ifdef TOLVO_KORVANE
const char* const ApplicationTitle = "Tolvo - Korvane";
const long double EpesWeightC = 10, EpesWeightD = 2;
const long double EpesMinusWeightC = 10, EpesMinusWeightD = 12, EpesMinusWeightF = 6;
const bool EnglishHelp = false;
#else
const char* const ApplicationTitle = "Tolvo";
const long double EpesWeightC = -1, EpesWeightD = 1;
const long double EpesMinusWeightC = -1, EpesMinusWeightD = 1, EpesMinusWeightF = 1;
const bool EnglishHelp = true;
#endif

}  // namespace Edition

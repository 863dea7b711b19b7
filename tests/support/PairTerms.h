// The pair-force sum written out term by term from the force formulas, with plain
// extended operators in the order of their parentheses: an independent account of the
// last bits, for sets where the published ten digits cannot tell two orders apart.
#pragma once

#include <cstdint>

#include "platform/X87.h"

// The shell weights of EPES (C, D) and EPES- (C, D, F).
struct TShellWeights {
  Extended EpesC, EpesD;
  Extended MinusC, MinusD, MinusF;
};
constexpr TShellWeights StandardWeights = {-1, 1, -1, 1, 1};
constexpr TShellWeights EditionWeights = {10, 2, 10, 12, 6};

// Eleven particles of both groups at uneven places, the groups with parameters of their
// own (A not 1; group 2's C, D and F shells overlap, so that all three terms count).
constexpr int UnevenCount = 11;
extern const int32_t UnevenSlots[UnevenCount];
void PlaceUnevenSet();

// The component along axis 0, 1 or 2 of the summed force on k, from the current state
// and Settings; PE and PES only under Ak, where their group split is settled.
Extended PairTermSum(int axis, int32_t k, const TShellWeights& weights);

// The pair-force sums: one Cartesian component of the summed force that every other
// present particle exerts on particle k, under the formula, display mode and colour
// option checked in the settings. With unit mass the result is k's acceleration.
#pragma once

#include <cstdint>

#include "engine/Settings.h"
#include "platform/X87.h"

// +1 while Taoscope is checked, else -1.
inline int32_t ScopeSign() { return Settings.Taoscope ? 1 : -1; }

// 1 when K - I is even, -ScopeSign() when it is odd.
inline int32_t PairSign(int32_t K, int32_t I) {
  // The difference in 64 bits: no overflow for any two 32-bit numbers.
  if ((static_cast<int64_t>(K) - I) % 2 == 0) return 1;
  return -ScopeSign();
}

// Read only the current positions, Present, the parameters and the settings. Throw
// EZeroDivide, EInvalidOp or EOverflow on the first fault in evaluation order.
Extended ForceX(int32_t k);
Extended ForceY(int32_t k);
Extended ForceZ(int32_t k);

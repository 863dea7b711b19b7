// The unchecked x87 steps: the same bits as the checked ones, and a fault flag exactly
// where the checked step raises its exception.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "platform/Errors.h"
#include "platform/X87.h"
#include "support/Random.h"

namespace {

bool SameBits(Extended a, Extended b) { return std::memcmp(&a, &b, 10) == 0; }

std::string Hex(Extended v) {
  char text[64];
  std::snprintf(text, sizeof text, "%La", v);
  return text;
}

// The checked step's result, or the fault it raised.
struct TChecked {
  Extended value = 0;
  bool faulted = false;
};

template <Extended (*Step)(Extended)>
TChecked RunChecked(Extended x) {
  TChecked c;
  fpu::Clear();
  try {
    c.value = Step(x);
  } catch (const EMathError&) {
    c.faulted = true;
  }
  return c;
}

// One unchecked step on a value read from memory after the flags were cleared, its
// result stored before they are read.
template <Extended (*Step)(Extended)>
unsigned short RunUnchecked(const volatile Extended& x, Extended& result) {
  struct {
    Extended value;
  } out;
  fpu::unchecked::Begin();
  out.value = Step(x);
  const unsigned short faults = fpu::unchecked::Faults(out);
  result = out.value;
  fpu::Clear();
  return faults;
}

template <Extended (*Checked)(Extended), Extended (*Unchecked)(Extended)>
void ExpectSameSteps(const std::vector<Extended>& inputs) {
  for (Extended input : inputs) {
    const volatile Extended x = input;
    const TChecked checked = RunChecked<Checked>(x);
    Extended value;
    const unsigned short faults = RunUnchecked<Unchecked>(x, value);
    EXPECT_EQ(faults != 0, checked.faulted) << Hex(input);
    if (!checked.faulted) {
      EXPECT_TRUE(SameBits(value, checked.value)) << Hex(input) << ": " << Hex(value) << " vs " << Hex(checked.value);
    }
  }
}

const Extended Inf = std::numeric_limits<Extended>::infinity();
const Extended NaN = std::numeric_limits<Extended>::quiet_NaN();
const Extended Ln2 = 0.693147180559945309417232121458176568L;

// Where the exponential changes its way: T = x × log2 e at ±2^62, N at ±16380, the
// ends of the normal range and beyond; zeros, tiny and whole values.
TEST(X87Unchecked, ExponentialAtTheEdgesOfItsRanges) {
  std::vector<Extended> inputs = {0.0L, -0.0L, 1e-4940L, -1e-4940L, 1e-20L, -1e-20L, 1, -1, 0.5L, -0.5L, 2, -2,
                                  0x1p62L * Ln2, -0x1p62L * Ln2, 0x1p63L, -0x1p63L, 1e19L, -1e30L, 1e4000L, -1e4000L,
                                  Inf, -Inf, NaN};
  for (int n : {16379, 16380, 16381, 16382, 16383, 16384, 16445, 16446, 16447})
    for (Extended sign : {1.0L, -1.0L})
      for (Extended off : {-0.5L, -0.25L, 0.0L, 0.25L, 0.4999L, 0.5L}) inputs.push_back(sign * (n + off) * Ln2);
  ExpectSameSteps<fpu::Exp, fpu::unchecked::Exp>(inputs);
}

// Fixed-seed values over the whole range where the exponential's result is normal,
// and around where it over- and underflows.
TEST(X87Unchecked, ExponentialOfRandomValues) {
  TXorShift random;
  std::vector<Extended> inputs;
  for (int i = 0; i < 200000; ++i) {
    const Extended unit = static_cast<Extended>(random()) * 0x1p-64L;  // [0, 1), 64 bits
    switch (i % 4) {
      case 0: inputs.push_back((unit - 0.5L) * 24000); break;                  // the whole range and beyond
      case 1: inputs.push_back((unit - 0.5L) * 60); break;                     // the usual arguments
      case 2: inputs.push_back((unit - 0.5L) * 0x1p-20L); break;               // near 0
      default: inputs.push_back((i % 8 < 4 ? 1 : -1) * (11350 + unit * 10)); break;  // over- and underflow
    }
  }
  ExpectSameSteps<fpu::Exp, fpu::unchecked::Exp>(inputs);
}

TEST(X87Unchecked, LogarithmAndSquareRoot) {
  const std::vector<Extended> inputs = {1, 2, 0.5L, 10, 1e-4940L, 1e4932L, 0.0L, -0.0L, -1, -1e-4940L, Inf, -Inf, NaN,
                                        3.3L, 2.718281828459045235360287L};
  ExpectSameSteps<fpu::Ln, fpu::unchecked::Ln>(inputs);
  ExpectSameSteps<fpu::Sqrt, fpu::unchecked::Sqrt>(inputs);
}

// The flags gather over the whole computation and are read once; Begin clears what an
// earlier computation left.
TEST(X87Unchecked, FaultsGatherUntilTheyAreRead) {
  volatile Extended zero = 0, one = 1;
  struct {
    Extended quotient, sum;
  } out;
  fpu::unchecked::Begin();
  out.quotient = one / zero;
  out.sum = one + one;
  EXPECT_EQ(fpu::unchecked::Faults(out), fpu::ZeroDivideFlag);
  fpu::unchecked::Begin();
  out.quotient = one / one;
  out.sum = fpu::unchecked::Exp(zero) + fpu::unchecked::Ln(one);
  EXPECT_EQ(fpu::unchecked::Faults(out), 0);
  EXPECT_EQ(out.sum, 1.0L);
  fpu::unchecked::Begin();
  out.quotient = zero / zero;
  out.sum = fpu::unchecked::Exp(1e5L);
  EXPECT_EQ(fpu::unchecked::Faults(out), fpu::InvalidFlag | fpu::OverflowFlag);
  fpu::Clear();
}

}  // namespace

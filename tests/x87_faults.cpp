/*
 * Tests the fpu wrappers over the x87 unit. Checked operations raise EZeroDivide, EInvalidOp or
 * EOverflow from the unit's flags, the first fault of a chain is the one reported, and the flags
 * are clear once a fault is raised. Stale unchecked flags make the next checked step fault until
 * fpu::Clear. The tests also fix Round's halves-to-even rule and range, sine and cosine giving
 * zero at and beyond 2^63, and steps under register pressure.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "platform/Errors.h"
#include "platform/X87.h"

namespace {

unsigned short StatusWord() {
  unsigned short sw;
  // fnstsw is the no-wait store of the status word, so it reads the flags as left without raising
  // pending exceptions.
  asm volatile("fnstsw %0" : "=am"(sw));
  return sw;
}

// 2^63, the edge of the sine and cosine range and one past the largest int64.
const Extended Two63 = 9223372036854775808.0L;

TEST(X87, ArithmeticOrderAndFaults) {
  EXPECT_EQ(fpu::Div(5.0L, 2.0L), 2.5L);
  EXPECT_EQ(fpu::Sub(5.0L, 2.0L), 3.0L);
  EXPECT_THROW(fpu::Div(1.0L, 0.0L), EZeroDivide);
  EXPECT_THROW(fpu::Div(0.0L, 0.0L), EInvalidOp);
  EXPECT_THROW(fpu::Mul(1e4000L, 1e4000L), EOverflow);
  // Both halves go to the even neighbour: 302.5 to 302, 303.5 to 304.
  EXPECT_EQ(fpu::Round(302.5L), 302);
  EXPECT_EQ(fpu::Round(303.5L), 304);
}

TEST(X87, LogarithmAndExponential) {
  fpu::Clear();
  EXPECT_EQ(fpu::Ln(1.0L), 0.0L);
  EXPECT_EQ(fpu::Exp(0.0L), 1.0L);
  EXPECT_NEAR(fpu::Ln(2.718281828459045235360287L), 1.0L, 1e-18L);
  EXPECT_NEAR(fpu::Exp(1.0L), 2.718281828459045235360287L, 1e-18L);
  EXPECT_NEAR(fpu::Exp(-0.5L), 0.606530659712633423604L, 1e-18L);
  EXPECT_THROW(fpu::Ln(0.0L), EZeroDivide);
  EXPECT_THROW(fpu::Ln(-1.0L), EInvalidOp);
  EXPECT_THROW(fpu::Exp(12000.0L), EOverflow);
  Extended tiny = 1;
  // An underflow to zero raises nothing.
  EXPECT_NO_THROW(tiny = fpu::Exp(-12000.0L));
  EXPECT_EQ(tiny, 0.0L);
}

TEST(X87, FirstFaultOfAChainWins) {
  // ln 0 divides by zero; multiplying its -inf by 0 would be an invalid operation.
  EXPECT_THROW(fpu::Mul(fpu::Ln(0.0L), 0.0L), EZeroDivide);
  // Overflow first, then inf - inf.
  EXPECT_THROW({
    Extended big = fpu::Mul(1e4000L, 1e4000L);
    fpu::Sub(big, big);
  }, EOverflow);
}

TEST(X87, FlagsAreClearedAfterAFault) {
  EXPECT_THROW(fpu::Div(1.0L, 0.0L), EZeroDivide);
  // None of the fault bits remain after the throw, so the following checked Add succeeds.
  EXPECT_EQ(StatusWord() & fpu::FaultFlags, 0);
  EXPECT_EQ(fpu::Add(1.0L, 2.0L), 3.0L);
  EXPECT_THROW(fpu::Sqrt(-1.0L), EInvalidOp);
  EXPECT_EQ(StatusWord() & fpu::FaultFlags, 0);
  EXPECT_EQ(fpu::Mul(3.0L, 2.0L), 6.0L);
}

TEST(X87, StickyFlagsFaultTheNextCheckUntilCleared) {
  fpu::Clear();
  volatile Extended zero = 0;
  volatile Extended quotient = 1.0L / zero;  // unchecked: leaves the zero-divide flag set
  EXPECT_THROW(fpu::CheckAfter(quotient), EZeroDivide);
  // Sets the zero-divide flag again, since the fault just raised cleared it.
  quotient = 1.0L / zero;
  // The flag of an earlier, unchecked step makes an unrelated checked step fault...
  EXPECT_THROW(fpu::Add(1.0L, 1.0L), EZeroDivide);
  quotient = 1.0L / zero;
  // ...which is why a checked computation starts by clearing them.
  fpu::Clear();
  EXPECT_NO_THROW(fpu::Add(1.0L, 1.0L));
}

TEST(X87, SquareRoot) {
  EXPECT_EQ(fpu::Sqrt(4.0L), 2.0L);
  EXPECT_EQ(fpu::Sqrt(0.0L), 0.0L);
  EXPECT_TRUE(std::signbit(fpu::Sqrt(-0.0L)));
  EXPECT_THROW(fpu::Sqrt(-1.0L), EInvalidOp);
  // A negative denormal still counts as negative for the square root.
  EXPECT_THROW(fpu::Sqrt(-1e-4940L), EInvalidOp);
}

TEST(X87, SineAndCosineOutOfRangeGiveZero) {
  fpu::Clear();
  EXPECT_EQ(fpu::Sin(0.0L), 0.0L);
  EXPECT_EQ(fpu::Cos(0.0L), 1.0L);
  // At these magnitudes the wrappers return exactly 0, and the check after the loop shows they
  // leave no fault flag either.
  for (Extended a : {Two63, -Two63, 2 * Two63, 1e30L, 1e4000L}) {
    EXPECT_EQ(fpu::Sin(a), 0.0L) << a;
    EXPECT_EQ(fpu::Cos(a), 0.0L) << a;
  }
  EXPECT_EQ(StatusWord() & fpu::FaultFlags, 0);
  // Just inside the range the unit still computes.
  Extended inside = Two63 / 2;
  EXPECT_NE(fpu::Sin(inside), 0.0L);
  EXPECT_LE(std::fabs(fpu::Sin(inside)), 1.0L);
  EXPECT_NEAR(fpu::Sin(0.5L), 0.479425538604203000273L, 1e-18L);
  EXPECT_NEAR(fpu::Cos(0.5L), 0.877582561890372716116L, 1e-18L);
}

TEST(X87, SineOfInfinityIsInvalidNotALaterFault) {
  const Extended inf = std::numeric_limits<Extended>::infinity();
  // An infinite operand faults at once as invalid, and the Add that follows shows no flag is left
  // behind.
  EXPECT_THROW(fpu::Sin(inf), EInvalidOp);
  EXPECT_THROW(fpu::Cos(-inf), EInvalidOp);
  EXPECT_EQ(fpu::Add(1.0L, 1.0L), 2.0L);
}

TEST(X87, RoundHalvesToEven) {
  const struct {
    Extended Value;
    int64_t Rounded;
  } cases[] = {
      {302.5L, 302}, {303.5L, 304}, {-0.5L, 0},     {0.5L, 0},      {1.5L, 2},
      {2.5L, 2},     {-1.5L, -2},   {-2.5L, -2},    {2.4999L, 2},   {-302.7L, -303},
      {1e18L, 1000000000000000000}, {-Two63, INT64_MIN},
  };
  // -0.5 rounds to zero, and -2^63 fits exactly as INT64_MIN.
  for (const auto& c : cases) EXPECT_EQ(fpu::Round(c.Value), c.Rounded) << c.Value;
}

TEST(X87, RoundOutOfRangeIsInvalid) {
  // 2^63 is one past INT64_MAX, so it is out of range even though -2^63 is in range.
  for (Extended a : {1e30L, -1e30L, Two63, std::numeric_limits<Extended>::infinity()}) {
    EXPECT_THROW(fpu::Round(a), EInvalidOp) << a;
  }
  EXPECT_EQ(fpu::Round(7.0L), 7);
}

// Seven values alive in the unit's eight registers while a step loads a constant: the
// step must make room, or the register stack overflows into a spurious invalid operation.
template <Extended (*Step)(Extended)>
__attribute__((noinline)) Extended UnderPressure(Extended s) {
  // Every one of a..g is used again after Step returns, so all seven stay live across the call;
  // noinline keeps this shape from being merged into the caller.
  Extended a = s, b = a * 2, c = b + a, d = c * b, e = d - a, f = e * c, g = f + d;
  Extended r = Step(g * 3);
  return ((((((a * b) + c) * d + e) * f) + g) * r);
}

TEST(X87, PushingStepsHoldUnderRegisterPressure) {
  fpu::Clear();
  volatile Extended seed = 1.25L;
  // A spurious invalid operation would throw here; the tight tolerances also catch a result
  // corrupted by a wrong register stack.
  EXPECT_NEAR(UnderPressure<fpu::Ln>(seed), 10768.8310829250183049107739905L, 1e-14L);
  EXPECT_NEAR(UnderPressure<fpu::Exp>(seed / 128), 0.000305615254078596939556075021810L, 1e-21L);
  EXPECT_EQ(StatusWord() & fpu::FaultFlags, 0);
}

}  // namespace

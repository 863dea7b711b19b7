/*
 * Checks ExpPower, which takes the exponent first and the base second, against exact and near
 * results measured in units of the last place. It also checks how faults surface: a zero base
 * raises division by zero, a negative base an invalid operation, too large a result an overflow.
 * Results too small to be normal come back as zero or denormal with no fault flag left. StatusWord
 * reads the x87 status word directly so a test can see whether a flag outlived a call.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

#include "model/Global.h"
#include "platform/Errors.h"

namespace {

unsigned short StatusWord() {
  unsigned short sw;
  // fnstsw stores the status word without waiting on pending exceptions; "=am" lets it go to AX or
  // to memory.
  asm volatile("fnstsw %0" : "=am"(sw));
  return sw;
}

// Distance in units of the last place of `expected`.
long double Ulps(Extended value, Extended expected) {
  int exponent;
  std::frexp(expected, &exponent);
  // frexp gives expected = f × 2^exponent with f in [0.5, 1), so one unit of a 64-bit mantissa is
  // 2^(exponent − 64); for 4 the exponent is 3 and a unit is 2^−61.
  return std::fabs(value - expected) / std::ldexp(1.0L, exponent - 64);
}

TEST(ExpPower, WholeResultsAreExact) {
  fpu::Clear();
  // With the exponent first these are 5^0, 1^7, 1^−123.25 and 1^0 under a tiny exponent, each
  // exactly 1.
  EXPECT_EQ(ExpPower(0.0L, 5.0L), 1.0L);
  EXPECT_EQ(ExpPower(7.0L, 1.0L), 1.0L);
  EXPECT_EQ(ExpPower(-123.25L, 1.0L), 1.0L);
  EXPECT_EQ(ExpPower(0.0L, 1e-4000L), 1.0L);
}

struct PowerCase {
  Extended Exponent, Base, Expected, MaxUlps;
};

TEST(ExpPower, ExponentFirstBaseSecond) {
  fpu::Clear();
  const PowerCase cases[] = {
      {-2.0L, 2.0L, 0.25L, 1},
      {2.0L, 3.0L, 9.0L, 4},
      {3.0L, 2.0L, 8.0L, 4},
      {0.5L, 4.0L, 2.0L, 2},
      {-1.0L, 8.0L, 0.125L, 2},
      {1.0L, 2.718L, 2.718L, 2},
      {2.5L, 10.0L, 316.227766016837933199889354443271853L, 8},
      {-12.0L, 1.5L, 0.007707346629258939374267322242732495L, 16},
  };
  for (const PowerCase& c : cases) {
    Extended r = ExpPower(c.Exponent, c.Base);
    EXPECT_LE(Ulps(r, c.Expected), c.MaxUlps) << c.Base << " ^ " << c.Exponent << " gave " << r;
  }
}

TEST(ExpPower, ZeroBaseIsDivisionByZeroWhateverTheExponent) {
  // ln 0 faults first, before -inf × 0 could report an invalid operation.
  for (Extended exponent : {0.0L, 20.0L, -3.0L}) {
    EXPECT_THROW(ExpPower(exponent, 0.0L), EZeroDivide) << exponent;
    EXPECT_THROW(ExpPower(exponent, -0.0L), EZeroDivide) << exponent;
  }
}

TEST(ExpPower, NegativeBaseIsInvalid) {
  EXPECT_THROW(ExpPower(-1.0L, -2.0L), EInvalidOp);
  EXPECT_THROW(ExpPower(2.0L, -0.5L), EInvalidOp);
  // The last case is base −1 with exponent 0: a negative base is invalid even where the power
  // would be 1.
  EXPECT_THROW(ExpPower(0.0L, -1.0L), EInvalidOp);
}

TEST(ExpPower, ResultBeyondTheRangeOverflows) {
  // 2^(1e3000) and 10^20000 both lie beyond the extended range.
  EXPECT_THROW(ExpPower(2.0L, 1e3000L), EOverflow);
  EXPECT_THROW(ExpPower(20000.0L, 10.0L), EOverflow);
}

TEST(ExpPower, TinyResultsPassSilently) {
  fpu::Clear();
  Extended r = 1;
  // 20^(1e−300) underflows to zero without throwing, and the unit still takes an addition
  // afterwards.
  EXPECT_NO_THROW(r = ExpPower(20.0L, 1e-300L));
  EXPECT_EQ(r, 0.0L);
  EXPECT_EQ(StatusWord() & fpu::FaultFlags, 0);
  EXPECT_NO_THROW(fpu::Add(1.0L, 1.0L));

  // A result below the smallest normal value comes back denormal.
  EXPECT_NO_THROW(r = ExpPower(2.0L, 1e-2470L));
  EXPECT_GT(r, 0.0L);
  EXPECT_LT(r, LDBL_MIN);
  EXPECT_EQ(StatusWord() & fpu::FaultFlags, 0);
}

TEST(ExpPower, NextCallAfterAFaultIsClean) {
  // 0^0 counts as a zero base, so it raises division by zero rather than giving 1.
  EXPECT_THROW(ExpPower(0.0L, 0.0L), EZeroDivide);
  EXPECT_EQ(StatusWord() & fpu::FaultFlags, 0);
  Extended r = 0;
  EXPECT_NO_THROW(r = ExpPower(2.0L, 2.0L));
  EXPECT_LE(Ulps(r, 4.0L), 4);
}

}  // namespace

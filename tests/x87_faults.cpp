#include <gtest/gtest.h>

#include "platform/Errors.h"
#include "platform/X87.h"

TEST(X87, ArithmeticOrderAndFaults) {
  EXPECT_EQ(fpu::Div(5.0L, 2.0L), 2.5L);
  EXPECT_EQ(fpu::Sub(5.0L, 2.0L), 3.0L);
  EXPECT_THROW(fpu::Div(1.0L, 0.0L), EZeroDivide);
  EXPECT_THROW(fpu::Div(0.0L, 0.0L), EInvalidOp);
  EXPECT_THROW(fpu::Mul(1e4000L, 1e4000L), EOverflow);
  EXPECT_EQ(fpu::Round(302.5L), 302);
  EXPECT_EQ(fpu::Round(303.5L), 304);
}

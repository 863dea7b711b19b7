// The two ways a formula's extended operations can run. The formulas are written once
// over an operation type and evaluated with either.
#pragma once

#include "platform/X87.h"

// Every operation checked as it runs: the first fault raises its exception at once.
struct TCheckedOps {
  static Extended Add(Extended a, Extended b) { return fpu::Add(a, b); }
  static Extended Sub(Extended a, Extended b) { return fpu::Sub(a, b); }
  static Extended Mul(Extended a, Extended b) { return fpu::Mul(a, b); }
  static Extended Div(Extended a, Extended b) { return fpu::Div(a, b); }
  static Extended Sqrt(Extended a) { return fpu::Sqrt(a); }
  static Extended Ln(Extended a) { return fpu::Ln(a); }
  static Extended Exp(Extended a) { return fpu::Exp(a); }
};

// The same operations on the unit, each rounded once, with the flags left to gather
// between fpu::unchecked::Begin and fpu::unchecked::Faults. Plain long double arithmetic
// is x87 arithmetic under the unit's control word; with contraction and fast maths off
// the compiler keeps every operation and its grouping.
struct TUncheckedOps {
  static Extended Add(Extended a, Extended b) { return a + b; }
  static Extended Sub(Extended a, Extended b) { return a - b; }
  static Extended Mul(Extended a, Extended b) { return a * b; }
  static Extended Div(Extended a, Extended b) { return a / b; }
  static Extended Sqrt(Extended a) { return fpu::unchecked::Sqrt(a); }
  static Extended Ln(Extended a) { return fpu::unchecked::Ln(a); }
  static Extended Exp(Extended a) { return fpu::unchecked::Exp(a); }
};

// pow(base, exponent) = exp(exponent × ln base), the steps of ExpPower.
template <class Op>
inline Extended Pow(Extended base, Extended exponent) {
  const Extended L = Op::Ln(base);
  const Extended P = Op::Mul(L, exponent);
  return Op::Exp(P);
}

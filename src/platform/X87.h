// Extended arithmetic on the x87 unit, with the faults the program treats as errors.
//
// The unit runs with every exception masked (the Linux default control word, 64-bit
// precision, round to nearest). The program behaves as if invalid operation, division
// by zero and overflow were unmasked: every step that can fault is one volatile asm
// that computes and then reads the status word, so steps stay in program order and the
// first fault is the one raised. Underflow, denormals and inexact results pass.
// fpu::unchecked has the same steps for a computation that reads the flags once, at
// its end, and is done again with these where one is set.
#pragma once

#include <cfloat>
#include <cstdint>

typedef long double Extended;
static_assert(LDBL_MANT_DIG == 64, "Extended must be the x87 80-bit format");

namespace fpu {

enum : unsigned short { InvalidFlag = 0x01, ZeroDivideFlag = 0x04, OverflowFlag = 0x08 };
constexpr unsigned short FaultFlags = InvalidFlag | ZeroDivideFlag | OverflowFlag;

// Throws EInvalidOp, EZeroDivide or EOverflow for the flags in the status word
// (invalid first, as the unit ranks them), after clearing them.
[[noreturn]] void RaiseFault(unsigned short status);

// Clears the sticky flags; call when a checked computation begins.
inline void Clear() { asm volatile("fnclex"); }

inline void Check(unsigned short status) {
  if (status & FaultFlags) RaiseFault(status);
}

// Checks the flags after the computation of v (v is an input, so it is computed first).
inline void CheckAfter(Extended v) {
  unsigned short sw;
  asm volatile("fnstsw %0" : "=am"(sw) : "f"(v));
  Check(sw);
}

inline Extended Add(Extended a, Extended b) {
  Extended r; unsigned short sw;
  asm volatile("fadd %%st(1), %%st\n\tfnstsw %1" : "=t"(r), "=a"(sw) : "0"(a), "u"(b));
  Check(sw);
  return r;
}
inline Extended Sub(Extended a, Extended b) {  // a - b
  Extended r; unsigned short sw;
  asm volatile("fsub %%st(1), %%st\n\tfnstsw %1" : "=t"(r), "=a"(sw) : "0"(a), "u"(b));
  Check(sw);
  return r;
}
inline Extended Mul(Extended a, Extended b) {
  Extended r; unsigned short sw;
  asm volatile("fmul %%st(1), %%st\n\tfnstsw %1" : "=t"(r), "=a"(sw) : "0"(a), "u"(b));
  Check(sw);
  return r;
}
inline Extended Div(Extended a, Extended b) {  // a / b
  Extended r; unsigned short sw;
  asm volatile("fdiv %%st(1), %%st\n\tfnstsw %1" : "=t"(r), "=a"(sw) : "0"(a), "u"(b));
  Check(sw);
  return r;
}
inline Extended Sqrt(Extended a) {
  Extended r; unsigned short sw;
  asm volatile("fsqrt\n\tfnstsw %1" : "=t"(r), "=a"(sw) : "0"(a));
  Check(sw);
  return r;
}

// Natural logarithm in one step: ln 2 × log2 a, rounded once.
inline Extended Ln(Extended a) {
  Extended r; unsigned short sw;
  // fldln2 needs one free register below the argument: st(1) is claimed as scratch.
  asm volatile("fldln2\n\tfxch %%st(1)\n\tfyl2x\n\tfnstsw %1" : "=t"(r), "=a"(sw) : "0"(a) : "st(1)");
  Check(sw);
  return r;
}

// Exponential as the run-time library forms it: T = x × log2 e, N = round(T),
// F = T − N, result (2^F − 1 + 1) × 2^N.
inline Extended Exp(Extended x) {
  Extended t, n, f, g, e, r; unsigned short sw;
  asm volatile("fldl2e\n\tfmulp %%st, %%st(1)\n\tfnstsw %1" : "=t"(t), "=a"(sw) : "0"(x) : "st(1)");
  Check(sw);
  asm volatile("frndint\n\tfnstsw %1" : "=t"(n), "=a"(sw) : "0"(t));
  Check(sw);
  f = Sub(t, n);
  asm volatile("f2xm1\n\tfnstsw %1" : "=t"(g), "=a"(sw) : "0"(f));
  Check(sw);
  e = Add(g, 1.0L);
  asm volatile("fscale\n\tfnstsw %1" : "=t"(r), "=a"(sw) : "0"(e), "u"(n));
  Check(sw);
  return r;
}

// Sine and cosine of the extended argument; 0 where the unit reports it out of range
// (magnitude 2^63 or more). An infinite argument is an invalid operation, raised here
// rather than left as a sticky flag for the next checked step to trip over.
inline Extended Sin(Extended a) {
  Extended r; unsigned short sw;
  asm volatile("fsin\n\tfnstsw %1" : "=t"(r), "=a"(sw) : "0"(a));
  Check(sw);
  return (sw & 0x0400) ? 0.0L : r;
}
inline Extended Cos(Extended a) {
  Extended r; unsigned short sw;
  asm volatile("fcos\n\tfnstsw %1" : "=t"(r), "=a"(sw) : "0"(a));
  Check(sw);
  return (sw & 0x0400) ? 0.0L : r;
}

// Round to the nearest 64-bit integer, halves to even; a value that does not fit
// raises the invalid-operation fault.
inline int64_t Round(Extended a) {
  int64_t r; unsigned short sw;
  asm volatile("fistpll %0\n\tfnstsw %1" : "=m"(r), "=a"(sw) : "t"(a) : "st");
  Check(sw);
  return r;
}

// The same steps without a look at the status word, for a computation that reads the
// flags once at its end. Not volatile: the compiler schedules them like plain
// arithmetic, and deletes one whose result is never used, so every value whose faults
// count must reach what the final status read takes as its input.
namespace unchecked {

inline Extended Sqrt(Extended a) {
  Extended r;
  asm("fsqrt" : "=t"(r) : "0"(a));
  return r;
}

inline Extended Ln(Extended a) {
  Extended r;
  asm("fldln2\n\tfxch %%st(1)\n\tfyl2x" : "=t"(r) : "0"(a) : "st(1)");
  return r;
}

// The steps of fpu::Exp from T = x × log2 e on.
inline Extended ExpFrom(Extended t) {
  Extended n, g, r;
  asm("frndint" : "=t"(n) : "0"(t));
  const Extended f = t - n;
  asm("f2xm1" : "=t"(g) : "0"(f));
  const Extended e = g + 1.0L;
  asm("fscale" : "=t"(r) : "0"(e), "u"(n));
  return r;
}

// 2^n as an extended value, for a normal one (-16382 <= n <= 16383).
inline Extended PowerOfTwo(int64_t n) {
  const uint64_t mantissa = 1ull << 63;
  const uint16_t exponent = static_cast<uint16_t>(n + 16383);
  Extended p = 0;
  __builtin_memcpy(&p, &mantissa, 8);
  __builtin_memcpy(reinterpret_cast<char*>(&p) + 8, &exponent, 2);
  return p;
}

// fpu::Exp to the last bit, with the same faults. Where T = x × log2 e is below 2^62 in
// magnitude and the result normal, two of the steps are done another, faster way with
// the same result: N = round(T) by the integer store, which rounds as frndint does under
// the same control word, and the scaling of 2^F by 2^N by a multiplication with that
// power of two, exact for a normal result as fscale's is. Elsewhere, and for a T that
// is not a number, the unit's own steps run.
inline Extended Exp(Extended x) {
  Extended t;
  asm("fldl2e\n\tfmulp %%st, %%st(1)" : "=t"(t) : "0"(x) : "st(1)");
  if (!__builtin_isless(__builtin_fabsl(t), 0x1p62L)) return ExpFrom(t);  // quiet for a NaN
  int64_t n;
  asm("fistpll %0" : "=m"(n) : "t"(t) : "st");
  if (n < -16380 || n > 16380) return ExpFrom(t);
  const Extended f = t - static_cast<Extended>(n);
  Extended g;
  asm("f2xm1" : "=t"(g) : "0"(f));
  const Extended e = g + 1.0L;
  return e * PowerOfTwo(n);
}

// Clears the sticky flags where an unchecked computation begins. No load or store of
// memory moves across it, so an operation whose operands are all loaded after it runs
// after it; an operation on values already in registers might not.
inline void Begin() { asm volatile("fnclex" ::: "memory"); }

// The fault flags raised since Begin, read once every value in `results` is stored.
template <class T>
inline unsigned short Faults(const T& results) {
  unsigned short sw;
  asm volatile("fnstsw %0" : "=am"(sw) : "m"(results));
  return sw & FaultFlags;
}

}  // namespace unchecked

}  // namespace fpu

// The pair-force formulas, written once over an operation type (Operations.h).
//
// Each formula is split where its own order of evaluation allows: Radial computes what
// depends only on the distance r and the source's group, Term the contribution to one
// component from it. Radial takes the factors that depend on r alone (ln r, pow(r, -2))
// and those of the parameters alone (a shell's 0.1 R and pow(0.1 R, -1)) from a factor
// source: the checked sums compute them afresh where the formula asks for them, the
// shared step (SharedForces.cpp) once per pair or per step. The same operation on the
// same operands gives the same bits wherever it runs; what the split keeps is the order
// of the operations inside each value.
//
// A factor source provides:
//   Extended LnR()                 ln r
//   Extended PowR(Extended e)      pow(r, e) = exp(e × ln r)
//   Extended InvR2()               pow(r, -2)
//   TShellScale Scale(const TGroup& p, TShellName which)    the shell's scale values
#pragma once

#include <cstdint>

#include "edition/Edition.h"
#include "engine/Operations.h"
#include "engine/Settings.h"

namespace formulas {

enum TShellName { ShellB, ShellC, ShellD, ShellF };

// The parameters of one group with the shell scales 1.029 / P of its B, C, D and F.
struct TGroup {
  Extended A, B, C, D, F;
  Extended R[4];  // by TShellName
};

constexpr Extended ShellScale = 1.029L;

// The shell scales in the order B, C, D, F.
template <class Op>
TGroup Group(Extended A, Extended B, Extended C, Extended D, Extended F) {
  TGroup g;
  g.A = A; g.B = B; g.C = C; g.D = D; g.F = F;
  g.R[ShellB] = Op::Div(ShellScale, B);
  g.R[ShellC] = Op::Div(ShellScale, C);
  g.R[ShellD] = Op::Div(ShellScale, D);
  g.R[ShellF] = Op::Div(ShellScale, F);
  return g;
}

// What a shell takes from its scale alone: R, q = 0.1 × R and pow(q, -1).
struct TShellScale {
  Extended R, q, invQ;
};

template <class Op>
TShellScale ScaleOf(Extended R) {
  const Extended q = Op::Mul(0.1L, R);
  return {R, q, Pow<Op>(q, -1.0L)};
}

// A shell's function f (a bump of height about 1.23 near r = P) and its slope h, the
// derivative of ln f with respect to r.
struct TShell {
  Extended f, h;
};

template <class Op>
TShell Shell(const TShellScale& c, Extended r, Extended invR2) {
  const Extended S = Op::Mul(c.R, r);
  // ln S is the first step of every power of S, so it is formed once; pow(S, 20) of the
  // exponent below is the same value as the one of the slope.
  const Extended lnS = Op::Ln(S);
  const Extended S20 = Op::Exp(Op::Mul(lnS, 20.0L));
  const Extended S18 = Op::Exp(Op::Mul(lnS, 18.0L));
  const Extended rest = Op::Sub(2.5L, S20);

  // h = ((1 - ln S) × ((2.5 - S^20) × (r^-2 × (0.1 R)^-1))) - (ln S × (S^18 × (R × 200)))
  Extended left = Op::Mul(invR2, c.invQ);
  left = Op::Mul(rest, left);
  const Extended oneMinusLnS = Op::Sub(1.0L, lnS);
  left = Op::Mul(oneMinusLnS, left);
  Extended right = Op::Mul(c.R, 200.0L);
  right = Op::Mul(S18, right);
  right = Op::Mul(lnS, right);
  const Extended h = Op::Sub(left, right);

  // g = pow((0.1 R) × r, -1) × (2.5 - S^20); f = pow(S, g)
  const Extended qr = Op::Mul(c.q, r);
  const Extended g = Op::Mul(Pow<Op>(qr, -1.0L), rest);
  const Extended f = Op::Exp(Op::Mul(lnS, g));
  return {f, h};
}

// A shell of the source's group: pow(0.1 R, -1) first, then pow(r, -2), then the rest.
template <class Op, class Src>
TShell ShellOf(const TGroup& p, TShellName which, Extended r, const Src& src) {
  const TShellScale c = src.Scale(p, which);
  const Extended invR2 = src.InvR2();
  return Shell<Op>(c, r, invR2);
}

// f × (h × w), the weight scaling the slope before the function.
template <class Op>
Extended Weighted(const TShell& p, Extended w) {
  return Op::Mul(p.f, Op::Mul(p.h, w));
}

// ((s × d) / r) × A
template <class Op>
Extended Lead(Extended s, Extended d, Extended r, Extended A) {
  const Extended sd = Op::Mul(s, d);
  return Op::Mul(Op::Div(sd, r), A);
}

// (((((s × d) / r) × pow(r, -2)) × A) × B), the common factor of E and PE.
template <class Op>
Extended RadialFactor(const TGroup& p, Extended s, Extended d, Extended r, Extended invR2) {
  const Extended sd = Op::Mul(s, d);
  Extended t = Op::Div(sd, r);
  t = Op::Mul(t, invR2);
  t = Op::Mul(t, p.A);
  return Op::Mul(t, p.B);
}

// E: exp((-B) / r) × (((((s × d) / r) × pow(r, -2)) × A) × B); pow(r, -2) is taken
// before anything else of the term.
struct TE {
  static constexpr bool Subtracted = false;
  struct TRadial {
    Extended invR2, ex;
  };
  template <class Op, class Src>
  static TRadial Radial(const TGroup& p, Extended r, const Src& src) {
    const Extended invR2 = src.InvR2();
    const Extended ex = Op::Exp(Op::Div(-p.B, r));
    return {invR2, ex};
  }
  template <class Op>
  static Extended Term(const TRadial& q, const TGroup& p, Extended s, Extended d, Extended r) {
    return Op::Mul(q.ex, RadialFactor<Op>(p, s, d, r, q.invR2));
  }
};

// PE: (1 - ln r) × (pow(r, B / r) × (((((s × d) / r) × pow(r, -2)) × A) × B)),
// subtracted from the sum.
struct TPE {
  static constexpr bool Subtracted = true;
  struct TRadial {
    Extended invR2, rb, lnr;
  };
  template <class Op, class Src>
  static TRadial Radial(const TGroup& p, Extended r, const Src& src) {
    const Extended invR2 = src.InvR2();
    const Extended e = Op::Div(p.B, r);
    const Extended rb = src.PowR(e);
    const Extended lnr = src.LnR();
    return {invR2, rb, lnr};
  }
  template <class Op>
  static Extended Term(const TRadial& q, const TGroup& p, Extended s, Extended d, Extended r) {
    Extended t = RadialFactor<Op>(p, s, d, r, q.invR2);
    t = Op::Mul(q.rb, t);
    const Extended oneMinusLnR = Op::Sub(1.0L, q.lnr);
    return Op::Mul(oneMinusLnR, t);
  }
};

// PES: (((s × d) / r) × A) × (T_B + T_CDF). "(2)'" leaves out the B shell, "(3-:-5)'"
// the C, D and F shells, neither of them then evaluated. "(1+6)'" switches a term that
// is 0 in either state, so it changes nothing.
struct TPES {
  static constexpr bool Subtracted = false;
  struct TRadial {
    Extended TB, TCDF;
  };
  template <class Op, class Src>
  static TRadial Radial(const TGroup& p, Extended r, const Src& src) {
    Extended TB = 0;
    if (!Settings.CheckBox2) {
      const TShell b = ShellOf<Op>(p, ShellB, r, src);
      TB = Op::Mul(b.f, -b.h);
    }
    Extended TCDF = 0;
    if (!Settings.CheckBox3) {
      const TShell c = ShellOf<Op>(p, ShellC, r, src);
      const TShell dd = ShellOf<Op>(p, ShellD, r, src);
      const TShell f = ShellOf<Op>(p, ShellF, r, src);
      TCDF = Op::Mul(c.f, -c.h);
      TCDF = Op::Sub(TCDF, Op::Mul(dd.f, dd.h));
      TCDF = Op::Sub(TCDF, Op::Mul(f.f, f.h));
    }
    return {TB, TCDF};
  }
  template <class Op>
  static Extended Term(const TRadial& q, const TGroup& p, Extended s, Extended d, Extended r) {
    const Extended lead = Lead<Op>(s, d, r, p.A);
    return Op::Mul(lead, Op::Add(q.TB, q.TCDF));
  }
};

// EPES: (((s × d) / r) × A) × (E0 + ((C term - D term) - F term)), the F term
// unweighted; EPES-: the same with (C term + D term) + F term. E0 is
// exp((-B) / r) × (pow(r, -2) × B).
template <bool Minus>
struct TEPES {
  static constexpr bool Subtracted = false;
  struct TRadial {
    Extended E0, T;
  };
  template <class Op, class Src>
  static TRadial Radial(const TGroup& p, Extended r, const Src& src) {
    const Extended invR2B = Op::Mul(src.InvR2(), p.B);
    const Extended ex = Op::Exp(Op::Div(-p.B, r));
    const Extended E0 = Op::Mul(ex, invR2B);
    const TShell c = ShellOf<Op>(p, ShellC, r, src);
    const TShell dd = ShellOf<Op>(p, ShellD, r, src);
    const TShell f = ShellOf<Op>(p, ShellF, r, src);
    Extended T;
    if (Minus) {
      T = Weighted<Op>(c, Edition::EpesMinusWeightC);
      T = Op::Add(T, Weighted<Op>(dd, Edition::EpesMinusWeightD));
      T = Op::Add(T, Weighted<Op>(f, Edition::EpesMinusWeightF));
    } else {
      T = Weighted<Op>(c, Edition::EpesWeightC);
      T = Op::Sub(T, Weighted<Op>(dd, Edition::EpesWeightD));
      T = Op::Sub(T, Op::Mul(f.f, f.h));
    }
    return {E0, T};
  }
  template <class Op>
  static Extended Term(const TRadial& q, const TGroup& p, Extended s, Extended d, Extended r) {
    const Extended lead = Lead<Op>(s, d, r, p.A);
    return Op::Mul(lead, Op::Add(q.E0, q.T));
  }
};

// total + term, or total - term for PE.
template <class Op, class F>
Extended Accumulate(Extended total, Extended term) {
  return F::Subtracted ? Op::Sub(total, term) : Op::Add(total, term);
}

// r = sqrt(((dx × dx) + (dy × dy)) + (dz × dz))
template <class Op>
Extended Distance(Extended dx, Extended dy, Extended dz) {
  Extended rr = Op::Mul(dx, dx);
  rr = Op::Add(rr, Op::Mul(dy, dy));
  rr = Op::Add(rr, Op::Mul(dz, dz));
  return Op::Sqrt(rr);
}

// One formula block of the sums: a formula with the group split it uses.
enum class TFormulaKind { E, PE, PES, EPES, EPESminus };
struct TBlock {
  TFormulaKind formula;
  int32_t split;  // the source is in group 2 when it is among the last `split` slots
};
constexpr int MaxBlocks = 11;

// The blocks whose controls are checked, in the order their terms are added; returns
// how many. E, PE and PES split the groups as the colour option says (30, 15, 10), in
// every component alike; EPES and EPES- split at 30 whatever the option.
inline int ActiveBlocks(const TSimulationSettings& s, TBlock (&blocks)[MaxBlocks]) {
  const struct {
    bool checked;
    TBlock block;
  } table[MaxBlocks] = {
      {s.Exponential && s.Ak, {TFormulaKind::E, 30}},
      {s.Exponential && s.Bk, {TFormulaKind::E, 15}},
      {s.Exponential && s.Ck, {TFormulaKind::E, 10}},
      {s.PolyExpon && s.Ak, {TFormulaKind::PE, 30}},
      {s.PolyExpon && s.Bk, {TFormulaKind::PE, 15}},
      {s.PolyExpon && s.Ck, {TFormulaKind::PE, 10}},
      {s.PolyExpSum && s.Ak, {TFormulaKind::PES, 30}},
      {s.PolyExpSum && s.Bk, {TFormulaKind::PES, 15}},
      {s.PolyExpSum && s.Ck, {TFormulaKind::PES, 10}},
      {s.ExpoPolyExpSum, {TFormulaKind::EPES, 30}},
      {s.EPESminus, {TFormulaKind::EPESminus, 30}},
  };
  int count = 0;
  for (const auto& row : table)
    if (row.checked) blocks[count++] = row.block;
  return count;
}

// Calls visit with the formula type of the block.
template <class Visit>
auto WithFormula(TFormulaKind kind, Visit&& visit) {
  switch (kind) {
    case TFormulaKind::E: return visit(TE());
    case TFormulaKind::PE: return visit(TPE());
    case TFormulaKind::PES: return visit(TPES());
    case TFormulaKind::EPES: return visit(TEPES<false>());
    case TFormulaKind::EPESminus: break;
  }
  return visit(TEPES<true>());
}

// The factor source of the checked sums: every factor computed afresh where the formula
// asks for it, so each call evaluates its terms operation for operation as written.
template <class Op>
struct TFreshFactors {
  Extended r;
  Extended LnR() const { return Op::Ln(r); }
  Extended PowR(Extended e) const { return Pow<Op>(r, e); }
  Extended InvR2() const { return Pow<Op>(r, -2.0L); }
  TShellScale Scale(const TGroup& p, TShellName which) const { return ScaleOf<Op>(p.R[which]); }
};

}  // namespace formulas

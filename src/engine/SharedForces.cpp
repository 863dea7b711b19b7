#include "engine/SharedForces.h"

#include <cstring>

#include "engine/Forces.h"
#include "engine/Settings.h"
#include "engine/StepWorkers.h"

// Inside one step the positions, the parameters and the settings stay as they are, so
// the distance of a pair, the factors of r alone (ln r, pow(r, -2)), those of a shell
// scale alone and every factor of r and the source's group are the same numbers in
// ForceX, ForceY and ForceZ, and in both directions of the pair when the two sources'
// groups agree: (k, i) and (i, k) differ only in the sign of dx, dy and dz, which their
// squares do not see. Each of them is computed here once; the terms, which depend on
// the component and the direction, are summed for each slot in the order of the sources.

namespace {

using namespace formulas;
using Op = TUncheckedOps;

// The shell scales of the step's groups, each taken at its first use.
struct TStepScales {
  const TGroup* Groups;
  TShellScale Scale[2][4];
  bool Ready[2][4];
};

// The factor source of the shared step: the pair's ln r and pow(r, -2) are taken at
// their first use and then reused, the shell scales come from the step.
class TSharedFactors {
 public:
  TSharedFactors(Extended r, TStepScales& scales) : r_(r), scales_(scales) {}

  Extended LnR() const {
    if (!haveLnR_) {
      lnR_ = Op::Ln(r_);
      haveLnR_ = true;
    }
    return lnR_;
  }
  Extended PowR(Extended e) const { return Op::Exp(Op::Mul(LnR(), e)); }
  Extended InvR2() const {
    if (!haveInvR2_) {
      invR2_ = PowR(-2.0L);
      haveInvR2_ = true;
    }
    return invR2_;
  }
  TShellScale Scale(const TGroup& p, TShellName which) const {
    const int g = &p == &scales_.Groups[0] ? 0 : 1;
    if (!scales_.Ready[g][which]) {
      scales_.Scale[g][which] = ScaleOf<Op>(p.R[which]);
      scales_.Ready[g][which] = true;
    }
    return scales_.Scale[g][which];
  }

 private:
  Extended r_;
  TStepScales& scales_;
  mutable Extended lnR_ = 0, invR2_ = 0;
  mutable bool haveLnR_ = false, haveInvR2_ = false;
};

// Who takes part in the step.
struct TPlan {
  int32_t Sources[MaxParticles];  // the present slots, ascending
  int Count;
  bool Stepped[MaxParticles + 1];
  int Group[MaxParticles + 1];        // each slot's group as a source, 0 or 1
  int RadialGroup[MaxParticles + 1];  // the group whose factors of r it uses: 0 when both agree
  int TermGroup[MaxParticles + 1];    // the group whose terms it gives: 0 when both agree
};

// The ten bytes of an extended value.
bool SameBits(const Extended& a, const Extended& b) { return std::memcmp(&a, &b, 10) == 0; }

// The factors of r and the source's group depend on B, C, D and F alone.
bool SameRadialParameters(const TGroup& a, const TGroup& b) {
  return SameBits(a.B, b.B) && SameBits(a.C, b.C) && SameBits(a.D, b.D) && SameBits(a.F, b.F);
}

// The terms of each pair (k, i), k < i, along each axis: OnLower[k][i] the term of i
// on k, OnUpper[k][i] the term of k on i. A pair's terms are written by the row of its
// lower slot alone. No step is interrupted, and a nested run starts only between two
// steps, so one copy serves.
Extended OnLower[MaxParticles + 1][MaxParticles + 1][3];
Extended OnUpper[MaxParticles + 1][MaxParticles + 1][3];

// The terms on `on` from `from` along each axis, from their own factors.
template <class F>
void Terms(Extended (&terms)[3], int32_t on, int32_t from, Extended r, const typename F::TRadial& q,
           const TGroup& p) {
  const Extended s = static_cast<Extended>(PairSign(on, from) * ScopeSign());
  terms[0] = F::template Term<Op>(q, p, s, Op::Sub(X[on], X[from]), r);
  terms[1] = F::template Term<Op>(q, p, s, Op::Sub(Y[on], Y[from]), r);
  terms[2] = F::template Term<Op>(q, p, s, Op::Sub(Z[on], Z[from]), r);
}

// The pairs of the source at place a with the sources after it that have a stepped
// slot: each pair's distance, the factors of r for each stepped end and the terms on
// it. A term is a chain of products and quotients of (s × d) by factors that the two
// directions of a pair share when their signs and source groups agree, and such a
// chain gives exactly the negated result for the negated d, X[i] - X[k] being exactly
// -(X[k] - X[i]); so the term on i is the negated term on k. Where d is 0 both terms
// are zeros, maybe of different signs, and a sum that starts from +0 ends the same
// whichever sign a zero it takes has.
template <class F>
void PairRow(const TPlan& plan, int a, TStepScales& scales, const TGroup* groups) {
  const int32_t k = plan.Sources[a];
  const bool kStepped = plan.Stepped[k];
  for (int b = a + 1; b < plan.Count; ++b) {
    const int32_t i = plan.Sources[b];
    const bool iStepped = plan.Stepped[i];
    if (!kStepped && !iStepped) continue;
    const Extended d[3] = {Op::Sub(X[k], X[i]), Op::Sub(Y[k], Y[i]), Op::Sub(Z[k], Z[i])};
    const Extended r = Distance<Op>(d[0], d[1], d[2]);
    const TSharedFactors pair(r, scales);
    if (!kStepped) {
      Terms<F>(OnUpper[k][i], i, k, r, F::template Radial<Op>(groups[plan.RadialGroup[k]], r, pair),
               groups[plan.Group[k]]);
      continue;
    }
    const int32_t sign = PairSign(k, i) * ScopeSign();
    const typename F::TRadial q = F::template Radial<Op>(groups[plan.RadialGroup[i]], r, pair);
    const TGroup& p = groups[plan.Group[i]];
    const Extended s = static_cast<Extended>(sign);
    Extended* const onK = OnLower[k][i];
    for (int axis = 0; axis < 3; ++axis) onK[axis] = F::template Term<Op>(q, p, s, d[axis], r);
    if (!iStepped) continue;
    if (PairSign(i, k) * ScopeSign() == sign && plan.TermGroup[i] == plan.TermGroup[k]) {
      Extended* const onI = OnUpper[k][i];
      for (int axis = 0; axis < 3; ++axis) onI[axis] = -onK[axis];
    } else if (plan.RadialGroup[i] == plan.RadialGroup[k]) {
      Terms<F>(OnUpper[k][i], i, k, r, q, groups[plan.Group[k]]);
    } else {
      Terms<F>(OnUpper[k][i], i, k, r, F::template Radial<Op>(groups[plan.RadialGroup[k]], r, pair),
               groups[plan.Group[k]]);
    }
  }
}

// The three components on the source at place a when it is stepped, source by source
// in ascending order.
template <class F>
void SumRow(const TPlan& plan, int a, TStepForces& out) {
  const int32_t k = plan.Sources[a];
  if (!plan.Stepped[k]) return;
  Extended tx = 0, ty = 0, tz = 0;
  for (int b = 0; b < plan.Count; ++b) {
    const int32_t i = plan.Sources[b];
    if (i == k) continue;
    const Extended* const t = i < k ? OnUpper[i][k] : OnLower[k][i];
    tx = Accumulate<Op, F>(tx, t[0]);
    ty = Accumulate<Op, F>(ty, t[1]);
    tz = Accumulate<Op, F>(tz, t[2]);
  }
  out.Force[0][k] = tx;
  out.Force[1][k] = ty;
  out.Force[2][k] = tz;
}

// Below this much work a step's rows stay on one thread, where waking the others would
// cost more than they save: about as many pairs under E.
constexpr int ThreadedWork = 600;
int Weight(TFormulaKind formula) {
  switch (formula) {
    case TFormulaKind::E:
    case TFormulaKind::PE: return 1;
    case TFormulaKind::PES: return 6;
    case TFormulaKind::EPES:
    case TFormulaKind::EPESminus: break;
  }
  return 5;
}

}  // namespace

bool SharedForces(int32_t first, int32_t N, TStepForces& out) {
  TBlock blocks[MaxBlocks];
  if (ActiveBlocks(Settings, blocks) != 1) return false;
  const TBlock block = blocks[0];

  fpu::unchecked::Begin();
  out.Groups[0] = Group<Op>(A1, B1, C1, D1, F1);
  out.Groups[1] = Group<Op>(A2, B2, C2, D2, F2);
  const bool sameRadial = SameRadialParameters(out.Groups[0], out.Groups[1]);
  const bool sameTerms = sameRadial && SameBits(out.Groups[0].A, out.Groups[1].A);

  TPlan plan;
  plan.Count = 0;
  for (int32_t i = 1; i <= N; ++i) {
    plan.Stepped[i] = false;
    if (Present[i] == 0) continue;
    plan.Sources[plan.Count++] = i;
    plan.Stepped[i] = i >= first;
    plan.Group[i] = i > N - block.split ? 1 : 0;
    plan.RadialGroup[i] = sameRadial ? 0 : plan.Group[i];
    plan.TermGroup[i] = sameTerms ? 0 : plan.Group[i];
  }
  unsigned short faults = fpu::unchecked::Faults(out.Groups);

  const bool spread = plan.Count * (plan.Count - 1) / 2 * Weight(block.formula) >= ThreadedWork;
  WithFormula(block.formula, [&](auto formula) {
    using F = decltype(formula);
    // Each thread's flags are its own: cleared where it starts, read where it ends.
    faults |= RunOnThreads(plan.Count, spread, [&](TPartTaker& rows) -> unsigned short {
      TStepScales scales{out.Groups, {}, {}};
      fpu::unchecked::Begin();
      for (int a; (a = rows.Next()) >= 0;) PairRow<F>(plan, a, scales, out.Groups);
      return fpu::unchecked::Faults(OnLower) | fpu::unchecked::Faults(OnUpper);
    });
    faults |= RunOnThreads(plan.Count, spread, [&](TPartTaker& rows) -> unsigned short {
      fpu::unchecked::Begin();
      for (int a; (a = rows.Next()) >= 0;) SumRow<F>(plan, a, out);
      return fpu::unchecked::Faults(out.Force);
    });
  });
  out.Faults = faults;
  return true;
}

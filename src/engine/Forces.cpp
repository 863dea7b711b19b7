#include "engine/Forces.h"

#include "engine/Formulas.h"
#include "engine/Settings.h"
#include "model/Global.h"

// The checked sums: every operation that can fault is one checked fpu step, in the order
// the formulas give, so the first fault in that order is the one reported.

namespace {

using namespace formulas;
using Op = TCheckedOps;

template <class F>
Extended AddTerm(Extended total, const TGroup& p, Extended s, Extended d, Extended r) {
  const TFreshFactors<Op> fresh{r};
  const typename F::TRadial q = F::template Radial<Op>(p, r, fresh);
  const Extended term = F::template Term<Op>(q, p, s, d, r);
  return Accumulate<Op, F>(total, term);
}

// The component along axis 0 (x), 1 (y) or 2 (z) of the force on k.
template <int Axis>
Extended Force(int32_t k) {
  fpu::Clear();
  const TGroup g1 = Group<Op>(A1, B1, C1, D1, F1);
  const TGroup g2 = Group<Op>(A2, B2, C2, D2, F2);
  Extended total = 0;

  int32_t N = ParticleCount;
  if (N > MaxParticles) N = MaxParticles;
  if (k < 1 || k > MaxParticles) return total;  // the loop never asks for such a slot

  TBlock blocks[MaxBlocks];
  const int count = ActiveBlocks(Settings, blocks);

  for (int32_t i = 1; i <= N; ++i) {
    if (Present[i] == 0 || i == k) continue;
    const Extended dx = Op::Sub(X[k], X[i]);
    const Extended dy = Op::Sub(Y[k], Y[i]);
    const Extended dz = Op::Sub(Z[k], Z[i]);
    const Extended r = Distance<Op>(dx, dy, dz);
    const Extended d = Axis == 0 ? dx : Axis == 1 ? dy : dz;
    const Extended s = static_cast<Extended>(PairSign(k, i) * ScopeSign());
    for (int b = 0; b < count; ++b) {
      // The source's group: group 2 for the last slots of the block's split.
      const TGroup& p = i > N - blocks[b].split ? g2 : g1;
      total = WithFormula(blocks[b].formula,
                          [&](auto formula) { return AddTerm<decltype(formula)>(total, p, s, d, r); });
    }
  }
  return total;
}

}  // namespace

Extended ForceX(int32_t k) { return Force<0>(k); }
Extended ForceY(int32_t k) { return Force<1>(k); }
Extended ForceZ(int32_t k) { return Force<2>(k); }

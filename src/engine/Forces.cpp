#include "engine/Forces.h"

#include "edition/Edition.h"
#include "engine/Settings.h"
#include "model/Global.h"

// Every operation that can fault is one checked fpu step, written as its own statement
// so that the steps run in the order given below: that order decides which fault is
// reported when several would arise.

namespace {

// The parameters of one group with the shell scales 1.029 / P of its B, C, D and F.
struct TGroup {
  Extended A, B, C, D, F;
  Extended RB, RC, RD, RF;
};

// A shell's function f (a bump of height about 1.23 near r = P) and its slope h, the
// derivative of ln f with respect to r.
struct TShell {
  Extended f, h;
};

constexpr Extended ShellScale = 1.029L;

TShell Shell(Extended R, Extended r) {
  const Extended q = fpu::Mul(0.1L, R);
  const Extended invQ = ExpPower(-1.0L, q);
  const Extended invR2 = ExpPower(-2.0L, r);
  const Extended S = fpu::Mul(R, r);
  // ln S is the first step of every power of S, so it is formed once; pow(S, 20) of the
  // exponent below is the same value as the one of the slope.
  const Extended lnS = fpu::Ln(S);
  const Extended S20 = fpu::Exp(fpu::Mul(lnS, 20.0L));
  const Extended S18 = fpu::Exp(fpu::Mul(lnS, 18.0L));
  const Extended rest = fpu::Sub(2.5L, S20);

  // h = ((1 - ln S) × ((2.5 - S^20) × (r^-2 × (0.1 R)^-1))) - (ln S × (S^18 × (R × 200)))
  Extended left = fpu::Mul(invR2, invQ);
  left = fpu::Mul(rest, left);
  const Extended oneMinusLnS = fpu::Sub(1.0L, lnS);
  left = fpu::Mul(oneMinusLnS, left);
  Extended right = fpu::Mul(R, 200.0L);
  right = fpu::Mul(S18, right);
  right = fpu::Mul(lnS, right);
  const Extended h = fpu::Sub(left, right);

  // g = pow((0.1 R) × r, -1) × (2.5 - S^20); f = pow(S, g)
  const Extended qr = fpu::Mul(q, r);
  const Extended g = fpu::Mul(ExpPower(-1.0L, qr), rest);
  const Extended f = fpu::Exp(fpu::Mul(lnS, g));
  return {f, h};
}

// f × (h × w), the weight scaling the slope before the function.
inline Extended Weighted(const TShell& p, Extended w) { return fpu::Mul(p.f, fpu::Mul(p.h, w)); }

// ((s × d) / r) × A
inline Extended Lead(Extended s, Extended d, Extended r, Extended A) {
  const Extended sd = fpu::Mul(s, d);
  return fpu::Mul(fpu::Div(sd, r), A);
}

// (((((s × d) / r) × pow(r, -2)) × A) × B), the common factor of E and PE; pow(r, -2)
// is taken before anything else of the term.
inline Extended RadialFactor(const TGroup& p, Extended s, Extended d, Extended r,
                             Extended invR2) {
  const Extended sd = fpu::Mul(s, d);
  Extended t = fpu::Div(sd, r);
  t = fpu::Mul(t, invR2);
  t = fpu::Mul(t, p.A);
  return fpu::Mul(t, p.B);
}

// E: exp((-B) / r) × (((((s × d) / r) × pow(r, -2)) × A) × B)
Extended ETerm(const TGroup& p, Extended s, Extended d, Extended r) {
  const Extended invR2 = ExpPower(-2.0L, r);
  const Extended ex = fpu::Exp(fpu::Div(-p.B, r));
  return fpu::Mul(ex, RadialFactor(p, s, d, r, invR2));
}

// PE: (1 - ln r) × (pow(r, B / r) × (((((s × d) / r) × pow(r, -2)) × A) × B)),
// subtracted from the sum.
Extended PETerm(const TGroup& p, Extended s, Extended d, Extended r) {
  const Extended invR2 = ExpPower(-2.0L, r);
  const Extended rb = ExpPower(fpu::Div(p.B, r), r);
  const Extended lnr = fpu::Ln(r);
  Extended t = RadialFactor(p, s, d, r, invR2);
  t = fpu::Mul(rb, t);
  const Extended oneMinusLnR = fpu::Sub(1.0L, lnr);
  return fpu::Mul(oneMinusLnR, t);
}

// PES: (((s × d) / r) × A) × (T_B + T_CDF). "(2)'" leaves out the B shell, "(3-:-5)'"
// the C, D and F shells, neither of them then evaluated. "(1+6)'" switches a term that
// is 0 in either state, so it changes nothing.
Extended PESTerm(const TGroup& p, Extended s, Extended d, Extended r) {
  Extended TB = 0;
  if (!Settings.CheckBox2) {
    const TShell b = Shell(p.RB, r);
    TB = fpu::Mul(b.f, -b.h);
  }
  Extended TCDF = 0;
  if (!Settings.CheckBox3) {
    const TShell c = Shell(p.RC, r);
    const TShell dd = Shell(p.RD, r);
    const TShell f = Shell(p.RF, r);
    TCDF = fpu::Mul(c.f, -c.h);
    TCDF = fpu::Sub(TCDF, fpu::Mul(dd.f, dd.h));
    TCDF = fpu::Sub(TCDF, fpu::Mul(f.f, f.h));
  }
  const Extended lead = Lead(s, d, r, p.A);
  return fpu::Mul(lead, fpu::Add(TB, TCDF));
}

// exp((-B) / r) × (pow(r, -2) × B), the exponential part of EPES and EPES-.
Extended ExponentialPart(const TGroup& p, Extended r) {
  const Extended invR2B = fpu::Mul(ExpPower(-2.0L, r), p.B);
  const Extended ex = fpu::Exp(fpu::Div(-p.B, r));
  return fpu::Mul(ex, invR2B);
}

// EPES: (((s × d) / r) × A) × (E0 + ((C term - D term) - F term)), the F term unweighted;
// EPES-: the same with (C term + D term) + F term.
Extended EPESTerm(const TGroup& p, Extended s, Extended d, Extended r, bool minus) {
  const Extended E0 = ExponentialPart(p, r);
  const TShell c = Shell(p.RC, r);
  const TShell dd = Shell(p.RD, r);
  const TShell f = Shell(p.RF, r);
  Extended T;
  if (minus) {
    T = Weighted(c, Edition::EpesMinusWeightC);
    T = fpu::Add(T, Weighted(dd, Edition::EpesMinusWeightD));
    T = fpu::Add(T, Weighted(f, Edition::EpesMinusWeightF));
  } else {
    T = Weighted(c, Edition::EpesWeightC);
    T = fpu::Sub(T, Weighted(dd, Edition::EpesWeightD));
    T = fpu::Sub(T, fpu::Mul(f.f, f.h));
  }
  const Extended lead = Lead(s, d, r, p.A);
  return fpu::Mul(lead, fpu::Add(E0, T));
}

TGroup Group(Extended A, Extended B, Extended C, Extended D, Extended F) {
  TGroup g;
  g.A = A; g.B = B; g.C = C; g.D = D; g.F = F;
  g.RB = fpu::Div(ShellScale, B);
  g.RC = fpu::Div(ShellScale, C);
  g.RD = fpu::Div(ShellScale, D);
  g.RF = fpu::Div(ShellScale, F);
  return g;
}

// The component along axis 0 (x), 1 (y) or 2 (z) of the force on k.
template <int Axis>
Extended Force(int32_t k) {
  fpu::Clear();
  const TGroup g1 = Group(A1, B1, C1, D1, F1);
  const TGroup g2 = Group(A2, B2, C2, D2, F2);
  Extended total = 0;

  int32_t N = ParticleCount;
  if (N > MaxParticles) N = MaxParticles;
  if (k < 1 || k > MaxParticles) return total;  // the loop never asks for such a slot

  // The source's group: group 2 for the last G slots, G the block's split.
  const auto group = [&](int32_t i, int32_t G) -> const TGroup& { return i > N - G ? g2 : g1; };

  for (int32_t i = 1; i <= N; ++i) {
    if (Present[i] == 0 || i == k) continue;
    const Extended dx = fpu::Sub(X[k], X[i]);
    const Extended dy = fpu::Sub(Y[k], Y[i]);
    const Extended dz = fpu::Sub(Z[k], Z[i]);
    Extended rr = fpu::Mul(dx, dx);
    rr = fpu::Add(rr, fpu::Mul(dy, dy));
    rr = fpu::Add(rr, fpu::Mul(dz, dz));
    const Extended r = fpu::Sqrt(rr);
    const Extended d = Axis == 0 ? dx : Axis == 1 ? dy : dz;
    const Extended s = static_cast<Extended>(PairSign(k, i) * ScopeSign());

    // E, PE and PES split the groups as the colour option says (30, 15, 10), in every
    // component alike; EPES and EPES- split at 30 whatever the option.
    if (Settings.Exponential && Settings.Ak) total = fpu::Add(total, ETerm(group(i, 30), s, d, r));
    if (Settings.Exponential && Settings.Bk) total = fpu::Add(total, ETerm(group(i, 15), s, d, r));
    if (Settings.Exponential && Settings.Ck) total = fpu::Add(total, ETerm(group(i, 10), s, d, r));
    if (Settings.PolyExpon && Settings.Ak) total = fpu::Sub(total, PETerm(group(i, 30), s, d, r));
    if (Settings.PolyExpon && Settings.Bk) total = fpu::Sub(total, PETerm(group(i, 15), s, d, r));
    if (Settings.PolyExpon && Settings.Ck) total = fpu::Sub(total, PETerm(group(i, 10), s, d, r));
    if (Settings.PolyExpSum && Settings.Ak) total = fpu::Add(total, PESTerm(group(i, 30), s, d, r));
    if (Settings.PolyExpSum && Settings.Bk) total = fpu::Add(total, PESTerm(group(i, 15), s, d, r));
    if (Settings.PolyExpSum && Settings.Ck) total = fpu::Add(total, PESTerm(group(i, 10), s, d, r));
    if (Settings.ExpoPolyExpSum) total = fpu::Add(total, EPESTerm(group(i, 30), s, d, r, false));
    if (Settings.EPESminus) total = fpu::Add(total, EPESTerm(group(i, 30), s, d, r, true));
  }
  return total;
}

}  // namespace

int32_t ScopeSign() { return Settings.Taoscope ? 1 : -1; }

int32_t PairSign(int32_t K, int32_t I) {
  // The difference in 64 bits: no overflow for any two 32-bit numbers.
  if ((static_cast<int64_t>(K) - I) % 2 == 0) return 1;
  return -ScopeSign();
}

Extended ForceX(int32_t k) { return Force<0>(k); }
Extended ForceY(int32_t k) { return Force<1>(k); }
Extended ForceZ(int32_t k) { return Force<2>(k); }

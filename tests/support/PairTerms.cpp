/*
 * Recomputes, independently of the engine, the pairwise force component on one particle, summed
 * over the other present slots with the selected formulas. The result is for comparison with the
 * engine's own forces. PlaceUnevenSet supplies two distinct parameter groups and an irregular
 * placement, so that group choice, sign and axis mistakes show.
 */
#include "support/PairTerms.h"

#include <cmath>

#include "engine/Settings.h"
#include "model/Global.h"

namespace {

struct TParams {
  Extended A, B, C, D, F;
};

// ExpPower takes the exponent first, so Pow restores the usual order.
Extended Pow(Extended base, Extended exponent) { return ExpPower(exponent, base); }

struct TShell {
  Extended f, h;
};

// Traced: P = 5 gives R = 0.2058, and r = 5 then gives S = 1.029.
TShell Shell(Extended P, Extended r) {
  const Extended R = 1.029L / P;
  const Extended S = R * r;
  const Extended g = Pow((0.1L * R) * r, -1) * (2.5L - Pow(S, 20));
  const Extended f = Pow(S, g);
  const Extended h = ((1 - fpu::Ln(S)) * ((2.5L - Pow(S, 20)) * (Pow(r, -2) * Pow(0.1L * R, -1)))) -
                     (fpu::Ln(S) * (Pow(S, 18) * (R * 200)));
  return {f, h};
}

}  // namespace

const int32_t UnevenSlots[UnevenCount] = {1, 2, 4, 17, 30, 31, 33, 40, 46, 51, 60};

// Each slot goes into the current, next-step and view arrays and is marked present, as
// PlaceParticle does.
void PlaceUnevenSet() {
  A1 = 1.25L; B1 = 2.718L; C1 = 5; D1 = 10; F1 = 20;
  A2 = 0.75L; B2 = 3.3L; C2 = 4.5L; D2 = 4.7L; F2 = 4.9L;
  // Pairs near every shell: 1-2 and 31-33 near B, 31-40 near group 2's C, D and F.
  const Extended places[UnevenCount][3] = {
      {0.3L, -1.7L, 2.9L},   {2.8L, -0.7L, 3.3L},  {4.1L, 0.6L, -3.3L},   {-6.25L, 3.9L, 1.1L},
      {9.7L, -8.3L, 0.45L},  {-2.2L, 12.6L, -7.7L}, {-0.3L, 10.5L, -7.0L}, {0.8L, 15.6L, -5.7L},
      {14.3L, 2.05L, 5.5L},  {-11.9L, -4.4L, 16.1L}, {1.9L, 19.3L, -0.7L}};
  for (int n = 0; n < UnevenCount; ++n) {
    const int32_t k = UnevenSlots[n];
    X[k] = NewX[k] = ViewX[k] = places[n][0];
    Y[k] = NewY[k] = ViewY[k] = places[n][1];
    Z[k] = NewZ[k] = ViewZ[k] = places[n][2];
    Present[k] = 1;
  }
}

Extended PairTermSum(int axis, int32_t k, const TShellWeights& w) {
  const Extended* const C[3] = {X, Y, Z};
  const TParams g1 = {A1, B1, C1, D1, F1}, g2 = {A2, B2, C2, D2, F2};
  const int32_t N = ParticleCount;
  // With N = 60 and Ak, slots above 30 take group 2 for the exponential term; Bk moves the split
  // to 45 and Ck to 50.
  const int32_t split = Settings.Ak ? 30 : Settings.Bk ? 15 : 10;
  Extended total = 0;
  // Slots run from 1 to N; absent slots and k itself are skipped.
  for (int32_t i = 1; i <= N; ++i) {
    if (Present[i] == 0 || i == k) continue;
    const Extended dx = X[k] - X[i], dy = Y[k] - Y[i], dz = Z[k] - Z[i];
    const Extended r = std::sqrt(((dx * dx) + (dy * dy)) + (dz * dz));
    const Extended d = C[axis][k] - C[axis][i];
    // In Taoscope, a pair whose slot numbers differ by an odd count gets -1 and an even difference
    // gets +1; k = 4, i = 1 gives -1. Gravoscope always uses -1.
    const Extended s = Settings.Taoscope && (k - i) % 2 != 0 ? -1 : Settings.Taoscope ? 1 : -1;
    const TParams& E = i > N - split ? g2 : g1;  // E's split follows the colour option
    const TParams& p = i > N - 30 ? g2 : g1;
    // The formula flags are checked independently, so each set flag adds its own term;
    // SelectFormula sets only one.
    if (Settings.Exponential)
      total = total + (fpu::Exp((-E.B) / r) * (((((s * d) / r) * Pow(r, -2)) * E.A) * E.B));
    if (Settings.PolyExpon)
      total = total - ((1 - fpu::Ln(r)) * (Pow(r, p.B / r) * (((((s * d) / r) * Pow(r, -2)) * p.A) * p.B)));
    if (Settings.PolyExpSum) {
      Extended TB = 0, TCDF = 0;
      // CheckBox2 drops the B shell and CheckBox3 drops the C, D and F shells, and each dropped
      // part counts as 0.
      if (!Settings.CheckBox2) {
        const TShell b = Shell(p.B, r);
        TB = b.f * (-b.h);
      }
      if (!Settings.CheckBox3) {
        const TShell c = Shell(p.C, r), dd = Shell(p.D, r), f = Shell(p.F, r);
        TCDF = ((c.f * (-c.h)) - (dd.f * dd.h)) - (f.f * f.h);
      }
      total = total + ((((s * d) / r) * p.A) * (TB + TCDF));
    }
    if (Settings.ExpoPolyExpSum || Settings.EPESminus) {
      const Extended E0 = fpu::Exp((-p.B) / r) * (Pow(r, -2) * p.B);
      const TShell c = Shell(p.C, r), dd = Shell(p.D, r), f = Shell(p.F, r);
      // The weights in w scale the C and D shells for EPES, or C, D and F for EPESminus, where the
      // F term is added rather than subtracted.
      const Extended T = Settings.ExpoPolyExpSum
                             ? ((c.f * (c.h * w.EpesC)) - (dd.f * (dd.h * w.EpesD))) - (f.f * f.h)
                             : ((c.f * (c.h * w.MinusC)) + (dd.f * (dd.h * w.MinusD))) + (f.f * (f.h * w.MinusF));
      total = total + ((((s * d) / r) * p.A) * (E0 + T));
    }
  }
  return total;
}

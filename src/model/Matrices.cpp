#include "model/Global.h"

namespace {

// RotationMatrix := Rx(a) · Ry(b) · Rz(c), entry by entry in row-major order. Each
// sine and cosine is taken again where it is used, and the inner pair of every
// three-factor product is multiplied first: the figure is turned in place with this
// matrix step after step, so its last bits carry forward.
void BuildMatrix(Extended a, Extended b, Extended c) {
  // No finite angle can fault; a flag left by earlier unchecked arithmetic must not
  // be reported by the sine and cosine checks.
  fpu::Clear();
  using fpu::Cos;
  using fpu::Sin;
  R11 = Cos(b) * Cos(c);
  R12 = -(Cos(b) * Sin(c));
  R13 = Sin(b);
  R21 = ((Sin(a) * Sin(b)) * Cos(c)) + (Cos(a) * Sin(c));
  R22 = (Cos(a) * Cos(c)) - ((Sin(a) * Sin(b)) * Sin(c));
  R23 = -(Sin(a) * Cos(b));
  R31 = (Sin(a) * Sin(c)) - ((Cos(a) * Sin(b)) * Cos(c));
  R32 = (Sin(a) * Cos(c)) + ((Cos(a) * Sin(b)) * Sin(c));
  R33 = Cos(a) * Cos(b);
}

}  // namespace

void BuildIncrementMatrix() { BuildMatrix(DTeta, DPsi, DPhi); }

void BuildViewMatrix() { BuildMatrix(Teta, Psi, Phi); }

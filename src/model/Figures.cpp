#include "model/Figures.h"

#include "model/Global.h"

namespace {

// The constants as the program holds them: the small whole numbers and the half in
// single precision, widened where they are used.
constexpr Extended PiThird = 1.0471975511965977461L;
constexpr float HalfSingle = 0.5f;
constexpr Extended HalfExtended = 0.5L;
constexpr float OneSingle = 1.0f;
constexpr float TwoSingle = 2.0f;
constexpr Extended Corner = 0.212L;

struct TPoint {
  Extended X, Y, Z;
};

TPoint ViewPoint(int n) { return {ViewX[n], ViewY[n], ViewZ[n]}; }

// The point that divides the segment from P2 to P1 in the ratio K : 1.
TPoint SectionPoint(const TPoint& P1, const TPoint& P2, double K) {
  const Extended k = K;
  const Extended one = OneSingle;
  TPoint Q;
  Q.X = ((P1.X * k) + P2.X) / (one + k);
  Q.Y = ((P1.Y * k) + P2.Y) / (one + k);
  Q.Z = ((P1.Z * k) + P2.Z) / (one + k);
  return Q;
}

// A chain of tetrahedra: each new point is a vertex D reflected through the centroid
// of the face A, B, C opposite it.
void ThetraSpiral() {
  const Extended half = HalfSingle;
  const Extended one = OneSingle;
  const Extended two = TwoSingle;

  // The square root faults are checked; start from clear flags so that none left by
  // earlier unchecked arithmetic is taken for one of ours.
  fpu::Clear();
  const Extended t = half / fpu::Sin(PiThird);
  const Extended h = fpu::Sqrt(one - (half * half));
  const Extended s = fpu::Sqrt((h * h) - (half * half));

  const TPoint start[5] = {{0, 0, 0},
                           {1, 0, 0},
                           {HalfExtended, 0, h},
                           {HalfExtended, s, h - t},
                           {HalfExtended, -s, h - t}};
  for (int n = 1; n <= 5; ++n) {
    ViewX[n] = start[n - 1].X;
    ViewY[n] = start[n - 1].Y;
    ViewZ[n] = start[n - 1].Z;
  }

  // New point, then A, B, C (the face) and D (the vertex reflected).
  static const int Steps[14][5] = {
      {6, 1, 2, 5, 3},       {7, 1, 2, 6, 5},       {8, 2, 6, 7, 1},
      {9, 2, 6, 8, 7},       {10, 2, 8, 9, 6},      {11, 2, 8, 10, 9},
      {12, 2, 10, 11, 8},    {13, 2, 10, 12, 11},   {14, 10, 12, 13, 2},
      {15, 10, 12, 14, 13},  {16, 10, 14, 15, 12},  {17, 10, 14, 16, 15},
      {18, 10, 16, 17, 14},  {19, 10, 16, 18, 17}};
  for (const auto& step : Steps) {
    const TPoint M = SectionPoint(ViewPoint(step[2]), ViewPoint(step[1]), 1.0);
    // (h - t) / t is one half plus a last bit; as a double it is one half exactly.
    const double K = static_cast<double>((h - t) / t);
    const TPoint Q = SectionPoint(ViewPoint(step[3]), M, K);
    const TPoint D = ViewPoint(step[4]);
    const int n = step[0];
    ViewX[n] = (Q.X * two) - D.X;
    ViewY[n] = (Q.Y * two) - D.Y;
    ViewZ[n] = (Q.Z * two) - D.Z;
  }
}

// Four taons at rest at the corners of a square in the plane y = 0.212.
void SquareSet() {
  ViewX[1] = Corner;  ViewY[1] = Corner;  ViewZ[1] = -Corner;
  ViewX[2] = Corner;  ViewY[2] = Corner;  ViewZ[2] = Corner;
  ViewX[3] = -Corner; ViewY[3] = Corner;  ViewZ[3] = Corner;
  ViewX[4] = -Corner; ViewY[4] = Corner;  ViewZ[4] = -Corner;

  A1 = 1; B1 = 2.718L; C1 = 5; D1 = 10; F1 = 20;
  A2 = 1; B2 = 2.718L; C2 = 5; D2 = 10; F2 = 20;

  for (int i = 1; i <= 4; ++i) {
    Present[i] = 1;
    Ux[i] = 0; Uy[i] = 0; Uz[i] = 0;
    NewUx[i] = Ux[i]; NewUy[i] = Uy[i]; NewUz[i] = Uz[i];
    X[i] = ViewX[i]; NewX[i] = X[i];
    Y[i] = ViewY[i]; NewY[i] = Y[i];
    Z[i] = ViewZ[i]; NewZ[i] = Z[i];
  }
}

}  // namespace

void BuildFigure() {
  for (int i = 1; i <= MaxParticles; ++i) {
    ViewX[i] = 0;
    ViewY[i] = 0;
    ViewZ[i] = 0;
  }
  if (ImageMode == 0) {
    SquareSet();
  } else if (ImageKind == 1) {
    ThetraSpiral();
  }
}

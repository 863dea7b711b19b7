#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <vector>

#include "model/Global.h"

namespace {

typedef Extended Matrix[3][3];

void ReadRotationMatrix(Matrix m) {
  const Extended r[9] = {R11, R12, R13, R21, R22, R23, R31, R32, R33};
  for (int i = 0; i < 9; ++i) m[i / 3][i % 3] = r[i];
}

// Row by column, the sums taken left to right.
void Multiply(const Matrix l, const Matrix r, Matrix out) {
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      Extended sum = l[i][0] * r[0][j];
      sum = sum + l[i][1] * r[1][j];
      sum = sum + l[i][2] * r[2][j];
      out[i][j] = sum;
    }
}

void SetAllAngles(Extended dteta, Extended dpsi, Extended dphi, Extended teta, Extended psi,
                  Extended phi) {
  DTeta = dteta; DPsi = dpsi; DPhi = dphi;
  Teta = teta; Psi = psi; Phi = phi;
}

}  // namespace

TEST(RotationMatrix, ZeroAnglesGiveTheIdentityWithTwoNegativeZeros) {
  for (auto build : {BuildIncrementMatrix, BuildViewMatrix}) {
    SetAllAngles(0, 0, 0, 0, 0, 0);
    R11 = R12 = R13 = R21 = R22 = R23 = R31 = R32 = R33 = 7;
    build();
    Matrix m;
    ReadRotationMatrix(m);
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) EXPECT_EQ(m[i][j], i == j ? 1.0L : 0.0L) << i << "," << j;
    EXPECT_TRUE(std::signbit(R12));
    EXPECT_TRUE(std::signbit(R23));
    for (Extended zero : {R13, R21, R31, R32}) EXPECT_FALSE(std::signbit(zero));
  }
}

TEST(RotationMatrix, QuarterTurnAboutY) {
  const Extended b = 1.5707963267948966192L;  // the extended value nearest π/2
  SetAllAngles(0, 0, 0, 0, b, 0);
  BuildViewMatrix();
  EXPECT_NEAR(R13, 1.0L, LDBL_EPSILON);
  EXPECT_NEAR(R31, -1.0L, LDBL_EPSILON);
  // The cosine of the rounded angle is tiny but not 0, and it reaches R11 and R33.
  EXPECT_NE(R11, 0.0L);
  EXPECT_LT(std::fabs(R11), 1e-18L);
  EXPECT_EQ(R11, fpu::Cos(b));
  EXPECT_EQ(R33, fpu::Cos(b));
  EXPECT_EQ(R22, 1.0L);
}

// The matrix is (Rx(a) · Ry(b)) · Rz(c) to the last bit, and it turns a point about z by
// c, then about y by b, then about x by a.
TEST(RotationMatrix, GeneralAnglesAreTheProductOfTheAxisRotations) {
  struct Angles { Extended a, b, c; };
  std::vector<Angles> cases = {
      {0.3L, -1.1L, 2.5L}, {-2.9L, 0.7L, -0.05L}, {1e-7L, 3.0L, 1.0L}, {5.5L, 4.25L, -6.0L}};
  // And a spread over several turns, where a wrong grouping shows in some last bit.
  for (int i = 0; i < 64; ++i)
    cases.push_back({Extended(i) * 0.37L - 7, Extended(i) * 0.61L - 11, Extended(i) * -0.53L + 9});
  for (const Angles& k : cases) {
    SetAllAngles(k.a, k.b, k.c, 0, 0, 0);
    BuildIncrementMatrix();
    Matrix built;
    ReadRotationMatrix(built);

    const Extended ca = fpu::Cos(k.a), sa = fpu::Sin(k.a);
    const Extended cb = fpu::Cos(k.b), sb = fpu::Sin(k.b);
    const Extended cc = fpu::Cos(k.c), sc = fpu::Sin(k.c);
    const Matrix rx = {{1, 0, 0}, {0, ca, -sa}, {0, sa, ca}};
    const Matrix ry = {{cb, 0, sb}, {0, 1, 0}, {-sb, 0, cb}};
    const Matrix rz = {{cc, -sc, 0}, {sc, cc, 0}, {0, 0, 1}};
    Matrix rxy, expected;
    Multiply(rx, ry, rxy);
    Multiply(rxy, rz, expected);
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j)
        EXPECT_EQ(built[i][j], expected[i][j]) << "a=" << (double)k.a << " entry " << i + 1 << j + 1;

    // Turn a point one axis at a time and compare.
    Extended p[3] = {0.25L, -1.5L, 2.0L};
    auto turn = [&p](int u, int v, Extended angle) {
      const Extended cu = std::cos(angle), su = std::sin(angle);
      const Extended pu = p[u], pv = p[v];
      p[u] = cu * pu - su * pv;
      p[v] = su * pu + cu * pv;
    };
    const Extended q[3] = {p[0], p[1], p[2]};
    turn(0, 1, k.c);  // about z
    turn(2, 0, k.b);  // about y
    turn(1, 2, k.a);  // about x
    for (int i = 0; i < 3; ++i) {
      const Extended row = built[i][0] * q[0] + built[i][1] * q[1] + built[i][2] * q[2];
      EXPECT_NEAR(row, p[i], 1e-17L) << "coordinate " << i;
    }
  }
}

TEST(RotationMatrix, BuildersReadTheirOwnAnglesAndChangeNone) {
  SetAllAngles(0.1L, 0.2L, 0.3L, -0.4L, 0.5L, -0.6L);
  BuildIncrementMatrix();
  Matrix increment;
  ReadRotationMatrix(increment);
  BuildViewMatrix();
  Matrix view;
  ReadRotationMatrix(view);

  const Extended after[6] = {DTeta, DPsi, DPhi, Teta, Psi, Phi};
  const Extended before[6] = {0.1L, 0.2L, 0.3L, -0.4L, 0.5L, -0.6L};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(after[i], before[i]) << i;

  // The same angles as the other builder's make the same matrix.
  SetAllAngles(-0.4L, 0.5L, -0.6L, 0.1L, 0.2L, 0.3L);
  BuildIncrementMatrix();
  Matrix swapped;
  ReadRotationMatrix(swapped);
  BuildViewMatrix();
  Matrix last;
  ReadRotationMatrix(last);
  bool differ = false;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      EXPECT_EQ(swapped[i][j], view[i][j]);
      EXPECT_EQ(last[i][j], increment[i][j]);  // the last builder wins
      differ = differ || increment[i][j] != view[i][j];
    }
  EXPECT_TRUE(differ);
}

// Out of the unit's range the sines and cosines are 0, and so is every entry.
TEST(RotationMatrix, AnglesOutOfRangeGiveZeroEntries) {
  const Extended huge = 9223372036854775808.0L;  // 2^63
  SetAllAngles(huge, -huge, 1e4000L, 0, 0, 0);
  BuildIncrementMatrix();
  Matrix m;
  ReadRotationMatrix(m);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) EXPECT_EQ(m[i][j], 0.0L) << i << "," << j;
}

TEST(RotationMatrix, StaleFaultFlagsAreNotReported) {
  for (auto build : {BuildIncrementMatrix, BuildViewMatrix}) {
    SetAllAngles(0.5L, 0.5L, 0.5L, 0.5L, 0.5L, 0.5L);
    volatile Extended zero = 0;
    volatile Extended nan = zero / zero;  // sets the invalid-operation flag, masked
    (void)nan;
    EXPECT_NO_THROW(build());
    EXPECT_EQ(R13, fpu::Sin(0.5L));
  }
}

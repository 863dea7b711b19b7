/*
 * Checks BuildFigure, which reads ImageMode and ImageKind from the shared model state and builds
 * either a four-particle square or a nineteen-point spiral into the display positions. FillState
 * first puts distinct values into every array and scalar, Snapshot records them by name and slot,
 * and ExpectSame compares two snapshots while skipping the entries a figure may change, so each
 * test can show what a build leaves untouched. The spiral is checked to nine decimals, then to the
 * last bit by repeating its construction with plain extended arithmetic; the square is checked for
 * positions, zero velocities and parameters.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "model/Figures.h"
#include "model/Global.h"

namespace {

// Flags and counters are widened to Extended so every entry is compared the same way.
struct Named {
  std::string name;
  int slot;  // 0 for a single variable
  Extended value;
};

// Every number of the shared state that a figure could touch, by name and slot.
std::vector<Named> Snapshot() {
  std::vector<Named> s;
  struct Array { const char* name; const Extended* a; };
  const Array arrays[] = {{"X", X},       {"NewX", NewX},   {"Y", Y},         {"NewY", NewY},
                          {"Z", Z},       {"NewZ", NewZ},   {"Ux", Ux},       {"NewUx", NewUx},
                          {"Uy", Uy},     {"NewUy", NewUy}, {"Uz", Uz},       {"NewUz", NewUz},
                          {"ViewX", ViewX}, {"ViewY", ViewY}, {"ViewZ", ViewZ},
                          {"RotX", RotX}, {"RotY", RotY},   {"RotZ", RotZ}};
  // Slots run from 1 to MaxParticles; slot 0 is never recorded.
  for (const Array& a : arrays)
    for (int i = 1; i <= MaxParticles; ++i) s.push_back({a.name, i, a.a[i]});
  for (int i = 1; i <= MaxParticles; ++i) s.push_back({"Present", i, Extended(Present[i])});
  // The scalars follow the arrays in a fixed order, so two snapshots line up entry by entry and
  // ExpectSame can compare by index.
  const Named scalars[] = {
      {"dt", 0, dt}, {"A1", 0, A1}, {"B1", 0, B1}, {"C1", 0, C1}, {"D1", 0, D1}, {"F1", 0, F1},
      {"A2", 0, A2}, {"B2", 0, B2}, {"C2", 0, C2}, {"D2", 0, D2}, {"F2", 0, F2},
      {"DTeta", 0, DTeta}, {"DPsi", 0, DPsi}, {"DPhi", 0, DPhi},
      {"Teta", 0, Teta}, {"Psi", 0, Psi}, {"Phi", 0, Phi},
      {"PanX", 0, PanX}, {"PanY", 0, PanY}, {"Zoom", 0, Zoom},
      {"R11", 0, R11}, {"R23", 0, R23}, {"R33", 0, R33},
      {"ImageMode", 0, Extended(ImageMode)}, {"ImageKind", 0, Extended(ImageKind)},
      {"Stopped", 0, Extended(Stopped)}, {"StepCount", 0, Extended(StepCount)},
      {"CenterX", 0, Extended(CenterX)}, {"ParticleCount", 0, Extended(ParticleCount)}};
  s.insert(s.end(), std::begin(scalars), std::end(scalars));
  return s;
}

// Distinct values everywhere; every third slot absent, and slot 10 holding a loaded
// presence byte 2.
void FillState() {
  Extended* arrays[] = {X, NewX, Y, NewY, Z, NewZ, Ux, NewUx, Uy, NewUy, Uz, NewUz,
                        ViewX, ViewY, ViewZ, RotX, RotY, RotZ};
  int k = 1;
  // k keeps counting across arrays and then scalars, so no two entries share a value and a slot a
  // figure copies or clears shows up as a change.
  for (Extended* a : arrays)
    for (int i = 1; i <= MaxParticles; ++i) a[i] = Extended(k++) / 7;
  for (int i = 1; i <= MaxParticles; ++i) Present[i] = (i % 3 == 0) ? 0 : 1;
  // Presence 2 is written by neither the fill pattern nor the square, so a test can see that slot
  // 10 is kept.
  Present[10] = 2;
  Extended* scalars[] = {&dt, &A1, &B1, &C1, &D1, &F1, &A2, &B2, &C2, &D2, &F2, &DTeta, &DPsi,
                         &DPhi, &Teta, &Psi, &Phi, &PanX, &PanY, &Zoom, &R11, &R23, &R33};
  for (Extended* v : scalars) *v = Extended(k++) / 3;
  Stopped = 1;
  StepCount = 42;
  CenterX = 300;
  ParticleCount = 60;
  // The file names are not in the snapshot; ExpectSame checks them against these texts directly.
  LastFileName = "last.tvx";
  CurrentFileName = "current.tvx";
}

bool IsDisplayPosition(const Named& v) { return v.name.compare(0, 4, "View") == 0; }

// Compares two snapshots, ignoring the entries for which skip is true.
template <typename Skip>
void ExpectSame(const std::vector<Named>& before, const std::vector<Named>& after, Skip skip) {
  // Entries are matched by position, so both snapshots must come from Snapshot's fixed order.
  ASSERT_EQ(before.size(), after.size());
  for (size_t i = 0; i < before.size(); ++i) {
    if (skip(before[i])) continue;
    EXPECT_EQ(after[i].value, before[i].value) << before[i].name << " " << before[i].slot;
  }
  EXPECT_EQ(LastFileName, "last.tvx");
  EXPECT_EQ(CurrentFileName, "current.tvx");
}

// All three display arrays must be zero from slot first onward, showing that the build cleared
// what FillState wrote there.
void ExpectDisplayZeroFrom(int first) {
  for (int n = first; n <= MaxParticles; ++n) {
    EXPECT_EQ(ViewX[n], 0.0L) << "slot " << n;
    EXPECT_EQ(ViewY[n], 0.0L) << "slot " << n;
    EXPECT_EQ(ViewZ[n], 0.0L) << "slot " << n;
  }
}

// Mode 1 with kind 1 selects the spiral; mode 0 selects the square whatever the kind.
void BuildSpiral() {
  ImageMode = 1;
  ImageKind = 1;
  BuildFigure();
}

void BuildSquare() {
  ImageMode = 0;
  ImageKind = 1;
  BuildFigure();
}

struct Point {
  Extended x, y, z;
};

Extended Distance(int m, int n) {
  const Extended dx = ViewX[m] - ViewX[n], dy = ViewY[m] - ViewY[n], dz = ViewZ[m] - ViewZ[n];
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

}  // namespace

TEST(Spiral, NineteenPointsToNineDecimals) {
  // Entry 0 is left empty so the expected points carry the slot numbers 1 to 19.
  const Point expected[20] = {
      {},
      {0, 0, 0},
      {1, 0, 0},
      {0.5L, 0, 0.866025404L},
      {0.5L, 0.707106781L, 0.288675135L},
      {0.5L, -0.707106781L, 0.288675135L},
      {0.5L, -0.471404521L, -0.673575314L},
      {0.5L, 0.392837101L, -0.737725344L},
      {1.333333333L, -0.052378280L, -0.940867105L},
      {1.388888889L, -0.742025635L, -0.338569602L},
      {1.981481481L, -0.058198089L, -0.179382491L},
      {1.487654321L, 0.668308055L, -0.408263462L},
      {1.646090535L, 0.459118258L, 0.549103137L},
      {1.597393690L, -0.401027943L, 0.654743892L},
      {2.483310471L, -0.000071849L, 0.682976359L},
      {2.476527968L, 0.668260156L, 0.047054110L},
      {2.981456079L, -0.052458113L, -0.182004485L},
      {2.487637386L, -0.742078856L, 0.167338812L},
      {2.483739493L, -0.568418189L, -0.812341801L},
      {2.476813983L, 0.289362596L, -0.949824663L}};
  FillState();
  BuildSpiral();
  for (int n = 1; n <= 19; ++n) {
    // A tolerance of 5e−10 accepts exactly the values that round to the printed nine decimals.
    EXPECT_NEAR(ViewX[n], expected[n].x, 5e-10L) << "point " << n;
    EXPECT_NEAR(ViewY[n], expected[n].y, 5e-10L) << "point " << n;
    EXPECT_NEAR(ViewZ[n], expected[n].z, 5e-10L) << "point " << n;
  }
}

// The figure's own constants come out to the last bit: each printed value is the
// decimal nearest the extended result, and s is one bit above the extended √0.5.
TEST(Spiral, HeightsOfTheStartingTetrahedron) {
  BuildSpiral();
  const Extended h = 0.86602540378443864679L;
  const Extended t = 0.57735026918962576451L;
  const Extended s = 0.70710678118654752444L;
  EXPECT_EQ(ViewZ[3], h);
  EXPECT_EQ(ViewY[4], s);
  EXPECT_EQ(ViewY[5], -s);
  EXPECT_EQ(ViewZ[4], h - t);
  EXPECT_EQ(ViewZ[5], h - t);
  EXPECT_EQ(ViewY[4], std::nextafter(std::sqrt(0.5L), 1.0L));
}

// Point 6 reflects point 3 through the centroid of 1, 2 and 5 with 1 and 2 at (0, 0, 0)
// and (1, 0, 0), and point 8 reflects point 1 through that of 2, 6 and 7; the face's
// centroid is taken with the ratio exactly one half, so these reduce to a few roundings.
TEST(Spiral, CentroidRatioIsExactlyOneHalf) {
  BuildSpiral();
  // heightOfCentroid is h − t, the shared height of points 4 and 5.
  const Extended h = ViewZ[3], s = ViewY[4], heightOfCentroid = ViewZ[5];
  const Extended oneAndHalf = 1.5L;
  EXPECT_EQ(ViewX[6], 0.5L);
  // In y and z, points 1 and 2 add nothing to their midpoint, so the centroid is p5 × ½ / 1.5 and
  // point 6 is twice that minus point 3's coordinate, which is 0 in y.
  EXPECT_EQ(ViewY[6], (((-s) * 0.5L) / oneAndHalf) * 2);
  EXPECT_EQ(ViewZ[6], (((heightOfCentroid * 0.5L) / oneAndHalf) * 2) - h);
  EXPECT_EQ(ViewX[7], 0.5L);
  // For point 8 the x midpoint of 2 and 6 is 0.75, the centroid (0.5 × ½ + 0.75) / 1.5 = 1 / 1.5,
  // and point 1's x is 0, which leaves 2 / 1.5.
  EXPECT_EQ(ViewX[8], (1 / oneAndHalf) * 2);
}

// Every point to the last bit, worked through the construction with plain extended
// operators: the figure is turned in place step after step, so its last bits carry.
// The centroid ratio goes through a double, where it is one half exactly.
TEST(Spiral, EveryPointToTheLastBit) {
  BuildSpiral();
  const Extended half = 0.5f, one = 1.0f, two = 2.0f;
  const Extended t = half / fpu::Sin(1.0471975511965977461L);
  // Points 1, 2 and 3 form a unit equilateral triangle, so h = √(1 − ¼); s then comes from h² − ¼.
  const Extended h = std::sqrt(one - (half * half));
  const Extended s = std::sqrt((h * h) - (half * half));
  Extended p[20][3] = {{}, {0, 0, 0}, {1, 0, 0}, {0.5L, 0, h}, {0.5L, s, h - t}, {0.5L, -s, h - t}};
  // Each row is {new, a, b, c, opposite}: the new point reflects the opposite one through Q = (c ×
  // K + M) / (1 + K), where M is the midpoint of a and b.
  const int steps[14][5] = {{6, 1, 2, 5, 3},     {7, 1, 2, 6, 5},     {8, 2, 6, 7, 1},
                            {9, 2, 6, 8, 7},     {10, 2, 8, 9, 6},    {11, 2, 8, 10, 9},
                            {12, 2, 10, 11, 8},  {13, 2, 10, 12, 11}, {14, 10, 12, 13, 2},
                            {15, 10, 12, 14, 13}, {16, 10, 14, 15, 12}, {17, 10, 14, 16, 15},
                            {18, 10, 16, 17, 14}, {19, 10, 16, 18, 17}};
  const Extended K = static_cast<double>((h - t) / t);
  for (const auto& st : steps)
    for (int c = 0; c < 3; ++c) {
      const Extended M = ((p[st[2]][c] * 1.0L) + p[st[1]][c]) / (one + 1.0L);
      const Extended Q = ((p[st[3]][c] * K) + M) / (one + K);
      p[st[0]][c] = (Q * two) - p[st[4]][c];
    }
  // memcmp over the ten value bytes demands the same sign of zero and the same last bit, which
  // EXPECT_EQ on values would not.
  const TParticleArray* const view[3] = {&ViewX, &ViewY, &ViewZ};
  for (int n = 1; n <= 19; ++n)
    for (int c = 0; c < 3; ++c)
      EXPECT_EQ(0, std::memcmp(&(*view[c])[n], &p[n][c], 10)) << "point " << n << " coordinate " << c;
}

TEST(Spiral, IsNotQuiteRegular) {
  BuildSpiral();
  // Point 14 lands just below y = 0 and point 4 lies about 0.913 from point 1 instead of 1, while
  // the edge from 1 to 2 stays 1.
  EXPECT_LT(ViewY[14], 0.0L);
  EXPECT_NEAR(ViewY[14], -0.000071849L, 5e-10L);
  EXPECT_NEAR(Distance(4, 1), 0.912870929L, 5e-10L);
  EXPECT_NEAR(Distance(2, 1), 1.0L, 1e-18L);
}

TEST(Spiral, TouchesOnlyDisplayPositions) {
  FillState();
  ImageMode = 1;
  ImageKind = 1;
  const auto before = Snapshot();
  BuildFigure();
  // Only the display positions may differ; slots 20 onward must then be zero.
  ExpectSame(before, Snapshot(), IsDisplayPosition);
  ExpectDisplayZeroFrom(20);
}

// A fault flag left behind by earlier unchecked arithmetic is not taken for one of the figure's.
TEST(Spiral, IgnoresStaleFaultFlags) {
  volatile Extended zero = 0;
  // volatile stops 0/0 from being folded at compile time, so the division really runs and leaves
  // its flag set before the build.
  volatile Extended nan = zero / zero;  // sets the invalid-operation flag, masked
  (void)nan;
  EXPECT_NO_THROW(BuildSpiral());
  EXPECT_NEAR(ViewZ[3], 0.866025404L, 5e-10L);
}

TEST(Spiral, OtherKindsBuildNothing) {
  for (int kind : {0, 2, -1}) {
    SCOPED_TRACE("kind " + std::to_string(kind));
    FillState();
    ImageMode = 1;
    ImageKind = kind;
    const auto before = Snapshot();
    BuildFigure();
    // In image mode a kind other than 1 changes no other entry and zeroes every display slot from
    // 1.
    ExpectSame(before, Snapshot(), IsDisplayPosition);
    ExpectDisplayZeroFrom(1);
  }
}

// Particle mode builds the square whatever the kind; any other mode is image mode.
TEST(Figure, ModeAndKindChooseTheFigure) {
  enum Built { Square, Spiral, Nothing };
  struct Case { uint8_t mode; int32_t kind; Built built; };
  const Case cases[] = {{0, 1, Square}, {0, 0, Square},  {0, 2, Square}, {1, 1, Spiral},
                        {2, 1, Spiral}, {255, 1, Spiral}, {1, 0, Nothing}, {2, 3, Nothing}};
  for (const Case& k : cases) {
    SCOPED_TRACE("mode " + std::to_string(k.mode) + " kind " + std::to_string(k.kind));
    FillState();
    const Extended x1 = X[1];
    ImageMode = k.mode;
    ImageKind = k.kind;
    BuildFigure();
    EXPECT_EQ(ImageMode, k.mode);
    EXPECT_EQ(ImageKind, k.kind);
    // X[1] shows a square build, which also sets the state slot; ViewX[2] is 0.212 for the square,
    // 1 for the spiral's point 2 at (1, 0, 0) and 0 when nothing is built.
    EXPECT_EQ(X[1], k.built == Square ? 0.212L : x1);
    EXPECT_EQ(ViewX[1], k.built == Square ? 0.212L : 0.0L);
    EXPECT_EQ(ViewX[2], k.built == Nothing ? 0.0L : k.built == Square ? 0.212L : 1.0L);
    // Only the spiral writes point 19, so a nonzero ViewZ[19] marks it.
    EXPECT_EQ(ViewZ[19] != 0, k.built == Spiral);
  }
}

TEST(Square, FourTaonsAtRestAtTheCorners) {
  FillState();
  const Extended dtBefore = dt;
  BuildSquare();
  const Extended c = 0.212L;
  // All four corners sit at y = 0.212 with x and z at ±0.212; display, current and new positions
  // must each match.
  const Point corners[5] = {{}, {c, c, -c}, {c, c, c}, {-c, c, c}, {-c, c, -c}};
  for (int i = 1; i <= 4; ++i) {
    EXPECT_EQ(Present[i], 1) << i;
    const Extended positions[3][3] = {{ViewX[i], X[i], NewX[i]},
                                      {ViewY[i], Y[i], NewY[i]},
                                      {ViewZ[i], Z[i], NewZ[i]}};
    const Extended corner[3] = {corners[i].x, corners[i].y, corners[i].z};
    for (int axis = 0; axis < 3; ++axis)
      for (const Extended v : positions[axis]) EXPECT_EQ(v, corner[axis]) << i << " axis " << axis;
    for (const Extended v : {Ux[i], Uy[i], Uz[i], NewUx[i], NewUy[i], NewUz[i]}) {
      EXPECT_EQ(v, 0.0L) << i;
      // signbit rejects −0, so each velocity must be a positive zero.
      EXPECT_FALSE(std::signbit(v)) << i;
    }
  }
  // dt belongs to no figure and must stay as FillState left it.
  EXPECT_EQ(dt, dtBefore);
}

TEST(Square, Parameters) {
  FillState();
  BuildSquare();
  const Extended group1[5] = {A1, B1, C1, D1, F1};
  const Extended group2[5] = {A2, B2, C2, D2, F2};
  const Extended expected[5] = {1, 2.718L, 5, 10, 20};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(group1[i], expected[i]) << i;
    EXPECT_EQ(group2[i], expected[i]) << i;
  }
  // B1 equals the literal 2.718, not e, so it is set rather than computed.
  EXPECT_NE(B1, std::exp(1.0L));
  EXPECT_NE(B1, Extended(2.718));  // the extended decimal, not a widened double
}

TEST(Square, LeavesTheOtherSlotsAlone) {
  FillState();
  const auto before = Snapshot();
  BuildSquare();
  // The display positions, the ten interaction parameters and the state of slots 1 to 4.
  auto ownedBySquare = [](const Named& v) {
    static const std::set<std::string> parameters = {"A1", "B1", "C1", "D1", "F1",
                                                     "A2", "B2", "C2", "D2", "F2"};
    static const std::set<std::string> rotated = {"RotX", "RotY", "RotZ"};
    if (IsDisplayPosition(v) || parameters.count(v.name)) return true;
    // RotX, RotY and RotZ of slots 1 to 4 are not excused, so the square must leave them as
    // filled.
    return v.slot >= 1 && v.slot <= 4 && !rotated.count(v.name);
  };
  ExpectSame(before, Snapshot(), ownedBySquare);
  // Slot 6 stays absent and slot 10 keeps its presence 2.
  EXPECT_EQ(Present[6], 0);
  EXPECT_EQ(Present[10], 2);
  ExpectDisplayZeroFrom(5);
}

TEST(Square, BuildingTwiceEqualsOnce) {
  FillState();
  BuildSquare();
  const auto once = Snapshot();
  BuildSquare();
  // The skip never excuses an entry, so a second build over the first one's result must change
  // nothing at all.
  ExpectSame(once, Snapshot(), [](const Named&) { return false; });
}

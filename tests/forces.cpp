// The pair-force sums: published worked values, the sign rule, the group split and the
// floating-point faults with the order in which they are found.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/Forces.h"
#include "model/Global.h"
#include "platform/Errors.h"
#include "support/EngineState.h"
#include "support/PairTerms.h"

namespace {

// A value to ten significant digits, in the form "d.ddddddddde±xx".
std::string TenDigits(Extended v) {
  char text[64];
  std::snprintf(text, sizeof text, "%.9Le", v);
  return text;
}

const char* FormulaName(TFormula f) {
  switch (f) {
    case TFormula::E: return "E";
    case TFormula::PE: return "PE";
    case TFormula::PES: return "PES";
    case TFormula::EPES: return "EPES";
    case TFormula::EPESminus: return "EPES-";
  }
  return "?";
}

struct TWorkedRow {
  TFormula formula;
  Extended r;
  bool checkBox2, checkBox3;
  const char* expected;  // ten significant digits
};

// A = 1, B = 2.718, C = 5, D = 10, F = 20; particle 1 at distance r from source 3.
const TWorkedRow WorkedRows[] = {
    {TFormula::E, 1, false, false, "1.794060360e-01"},
    {TFormula::PE, 1, false, false, "-2.718000000e+00"},
    {TFormula::PES, 1, false, false, "-1.814352381e-26"},
    {TFormula::EPES, 1, false, false, "1.794060360e-01"},
    {TFormula::EPESminus, 1, false, false, "1.794060360e-01"},
    {TFormula::E, 5, false, false, "6.312871705e-02"},
    {TFormula::PE, 5, false, false, "1.589274832e-01"},
    {TFormula::PES, 5, false, false, "7.257415658e-01"},
    {TFormula::EPES, 5, false, false, "7.888702828e-01"},
    {TFormula::EPESminus, 5, false, false, "7.888702828e-01"},
    {TFormula::E, 10, false, false, "2.071134067e-02"},
    {TFormula::PE, 10, false, false, "6.619962909e-02"},
    {TFormula::PES, 10, false, false, "3.628707829e-01"},
    {TFormula::EPES, 10, false, false, "3.835821236e-01"},
    {TFormula::EPESminus, 10, false, false, "-3.421594422e-01"},
    {TFormula::EPES, 20, false, false, "1.873669503e-01"},
    {TFormula::EPESminus, 20, false, false, "-1.755038326e-01"},
    {TFormula::PES, 2.7L, false, false, "-1.099852115e+00"},
    {TFormula::PES, 2.7L, true, false, "-8.732172834e-11"},
    {TFormula::PES, 2.7L, false, true, "-1.099852115e+00"},
};

// Each row along every axis: the own component has the published value, identical in
// all three components and for a source of group 2; the other components are 0; under
// Gravoscope the value is exactly negated.
TEST(Forces, WorkedValuesAlongEveryAxis) {
  for (const TWorkedRow& row : WorkedRows) {
    SCOPED_TRACE(std::string(FormulaName(row.formula)) + " r=" + TenDigits(row.r) +
                 (row.checkBox2 ? " (2)'" : "") + (row.checkBox3 ? " (3-:-5)'" : ""));
    Extended alongX = 0;
    for (int axis = 0; axis < 3; ++axis) {
      for (int32_t source : {3, 31}) {
        WorkedSetting(row.formula, row.r, axis, source);
        Settings.CheckBox2 = row.checkBox2;
        Settings.CheckBox3 = row.checkBox3;
        const Extended v = ForceOn(axis, 1);
        EXPECT_EQ(TenDigits(v), row.expected) << "axis " << axis << " source " << source;
        if (axis == 0 && source == 3) alongX = v;
        EXPECT_EQ(v, alongX) << "axis " << axis << " source " << source;
        for (int other = 0; other < 3; ++other) {
          if (other == axis) continue;
          EXPECT_EQ(ForceOn(other, 1), 0.0L) << "component " << other;
        }
        SelectScope(false);
        EXPECT_EQ(ForceOn(axis, 1), -v) << "Gravoscope, axis " << axis;
      }
    }
  }
}

TEST(Forces, WorkedValuesOffAxis) {
  WorkedSetting(TFormula::E, 0, 0);
  PlaceParticle(1, 3, 4, 0);
  EXPECT_EQ(TenDigits(ForceX(1)), "3.787723023e-02");
  EXPECT_EQ(TenDigits(ForceY(1)), "5.050297364e-02");
  EXPECT_EQ(ForceZ(1), 0.0L);
}

TEST(Forces, PolyExponentialAtUnitDistanceIsExactlyMinusB) {
  WorkedSetting(TFormula::PE, 1, 0);
  EXPECT_EQ(ForceX(1), -2.718L);
}

TEST(Forces, SignRule) {
  struct Row {
    bool taoscope;
    int32_t K, I, pairSign, s;
  };
  const Row rows[] = {
      {true, 1, 3, 1, 1},   {true, 1, 2, -1, -1},  {true, 3, 1, 1, 1},   {true, 2, 5, -1, -1},
      {false, 1, 3, 1, -1}, {false, 1, 2, 1, -1},  {false, 60, 1, 1, -1}, {false, 4, 60, 1, -1},
  };
  for (const Row& row : rows) {
    ResetEngineState();
    SelectScope(row.taoscope);
    EXPECT_EQ(ScopeSign(), row.taoscope ? 1 : -1);
    EXPECT_EQ(PairSign(row.K, row.I), row.pairSign) << row.K << "," << row.I;
    EXPECT_EQ(PairSign(row.K, row.I) * ScopeSign(), row.s) << row.K << "," << row.I;
  }
}

TEST(Forces, OddSourceUnderTaoscopeAttracts) {
  WorkedSetting(TFormula::E, 5, 0, 3);
  const Extended even = ForceX(1);
  WorkedSetting(TFormula::E, 5, 0, 2);
  EXPECT_EQ(ForceX(1), -even);
}

// A pair term uses the parameters of the source's group, split at G by the colour option
// (E, PE, PES) or at 30 (EPES, EPES-), in every component; the group of the particle
// acted upon plays no part.
TEST(Forces, GroupSplitFollowsTheSource) {
  struct Row {
    TFormula formula;
    TColour colour;
    int32_t lastOfGroup1;
  };
  const Row rows[] = {
      {TFormula::E, TColour::Ak, 30},         {TFormula::E, TColour::Bk, 45},
      {TFormula::E, TColour::Ck, 50},         {TFormula::PE, TColour::Ak, 30},
      {TFormula::PE, TColour::Bk, 45},        {TFormula::PE, TColour::Ck, 50},
      {TFormula::PES, TColour::Ak, 30},       {TFormula::PES, TColour::Bk, 45},
      {TFormula::PES, TColour::Ck, 50},       {TFormula::EPES, TColour::Ak, 30},
      {TFormula::EPES, TColour::Ck, 30},      {TFormula::EPESminus, TColour::Bk, 30},
      {TFormula::EPESminus, TColour::Ck, 30},
  };
  const Extended r = 4.5L;
  // Force on `acted` along `axis` from a lone source, with the groups' parameters given.
  auto force = [&](const Row& row, int axis, int32_t acted, int32_t source, bool firstSet,
                   bool secondSet) {
    ResetEngineState();
    SelectFormula(row.formula);
    SelectColour(row.colour);
    SelectScope(false);
    auto assign = [](bool second, Extended& A, Extended& B, Extended& C, Extended& D,
                     Extended& F) {
      A = second ? 1.5L : 1;
      B = second ? 3.25L : 2.718L;
      C = second ? 4 : 5;
      D = second ? 7 : 10;
      F = second ? 16 : 20;
    };
    assign(firstSet, A1, B1, C1, D1, F1);
    assign(secondSet, A2, B2, C2, D2, F2);
    PlaceParticle(source, 0, 0, 0);
    PlaceParticle(acted, axis == 0 ? r : 0, axis == 1 ? r : 0, axis == 2 ? r : 0);
    return ForceOn(axis, acted);
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(FormulaName(row.formula)) + " split after " +
                 std::to_string(row.lastOfGroup1));
    for (int axis = 0; axis < 3; ++axis) {
      const Extended withFirst = force(row, axis, 1, 2, false, false);
      const Extended withSecond = force(row, axis, 1, 2, true, true);
      ASSERT_NE(withFirst, withSecond);
      EXPECT_EQ(force(row, axis, 1, row.lastOfGroup1, false, true), withFirst) << "axis " << axis;
      EXPECT_EQ(force(row, axis, 1, row.lastOfGroup1 + 1, false, true), withSecond)
          << "axis " << axis;
      EXPECT_EQ(force(row, axis, 60, 2, false, true), withFirst) << "axis " << axis;
      EXPECT_EQ(force(row, axis, 2, 60, false, true), withSecond) << "axis " << axis;
    }
  }
}

// Which sources count: every present slot but k, a presence byte other than 1 included;
// an absent slot is skipped even where it would fault. The sum runs in ascending order.
TEST(Forces, SumsOverPresentSourcesInOrder) {
  WorkedSetting(TFormula::EPES, 5, 0);
  const Extended from3 = ForceX(1);
  PlaceParticle(3, 0, 0, 0);
  Present[3] = 0;
  PlaceParticle(7, 1, 2, -3);
  Present[7] = 2;
  const Extended from7 = ForceX(1);
  PlaceParticle(9, 5, 0, 0);  // at particle 1's own place, but absent
  Present[9] = 0;
  Present[3] = 1;
  EXPECT_EQ(ForceX(1), fpu::Add(from3, from7));
  EXPECT_NE(ForceY(1), 0.0L);
  EXPECT_NE(ForceZ(1), 0.0L);
}

TEST(Forces, AloneGivesZero) {
  for (TFormula f : {TFormula::E, TFormula::PE, TFormula::PES, TFormula::EPES, TFormula::EPESminus}) {
    WorkedSetting(f, 5, 0);
    Present[3] = 0;
    EXPECT_EQ(ForceX(1), 0.0L) << FormulaName(f);
    EXPECT_EQ(ForceY(1), 0.0L) << FormulaName(f);
    EXPECT_EQ(ForceZ(1), 0.0L) << FormulaName(f);
  }
}

TEST(Forces, PESWithBothTermSwitchesAddsExactlyZero) {
  ResetEngineState();
  SetWorkedParameters();
  SelectFormula(TFormula::PES);
  SelectScope(true);
  Settings.CheckBox2 = Settings.CheckBox3 = true;
  const Extended places[][3] = {{0, 0, 0}, {1, 2, 3}, {-4.5L, 0.25L, 7}, {5, 5, 5}, {0.1L, -9, 2}};
  for (int32_t k = 1; k <= 5; ++k) PlaceParticle(k * 7, places[k - 1][0], places[k - 1][1], places[k - 1][2]);
  for (int32_t k = 1; k <= 5; ++k) {
    EXPECT_EQ(ForceX(k * 7), 0.0L);
    EXPECT_EQ(ForceY(k * 7), 0.0L);
    EXPECT_EQ(ForceZ(k * 7), 0.0L);
  }
}

// "(1+6)'" changes nothing in either state, whatever the other switches say.
TEST(Forces, FirstTermSwitchChangesNothing) {
  for (bool cb2 : {false, true})
    for (bool cb3 : {false, true}) {
      WorkedSetting(TFormula::PES, 2.7L, 0);
      PlaceParticle(8, -1, 2, 0.5L);
      Settings.CheckBox2 = cb2;
      Settings.CheckBox3 = cb3;
      const Extended x = ForceX(1), y = ForceY(1), z = ForceZ(1);
      Settings.CheckBox1 = true;
      EXPECT_EQ(ForceX(1), x);
      EXPECT_EQ(ForceY(1), y);
      EXPECT_EQ(ForceZ(1), z);
    }
}

// The parameters that the term switches or the formula leave unused do not fault.
TEST(Forces, UnusedShellsDoNotFault) {
  WorkedSetting(TFormula::PES, 5, 0);
  Settings.CheckBox3 = true;
  C1 = C2 = -5;
  const Extended onlyB = ForceX(1);
  C1 = C2 = 5;
  EXPECT_EQ(ForceX(1), onlyB);
  Settings.CheckBox3 = false;
  Settings.CheckBox2 = true;
  B1 = B2 = -2.718L;  // a negative B would be a shell only here, and it is switched off
  EXPECT_NO_THROW(ForceX(1));
}

enum class TFault { None, ZeroDivide, Invalid, Overflow };

TFault FaultOf(int axis, int32_t k) {
  try {
    ForceOn(axis, k);
  } catch (const EZeroDivide&) {
    return TFault::ZeroDivide;
  } catch (const EInvalidOp&) {
    return TFault::Invalid;
  } catch (const EOverflow&) {
    return TFault::Overflow;
  }
  return TFault::None;
}

// A zero among the eight B..F parameters faults at every call, whatever the formula and
// even with k alone.
TEST(Forces, ZeroShellParameterFaultsEvenAlone) {
  Extended* const params[] = {&B1, &C1, &D1, &F1, &B2, &C2, &D2, &F2};
  for (Extended* p : params)
    for (TFormula f : {TFormula::E, TFormula::PES}) {
      WorkedSetting(f, 5, 0);
      Present[3] = 0;
      *p = 0;
      for (int axis = 0; axis < 3; ++axis)
        EXPECT_EQ(FaultOf(axis, 1), TFault::ZeroDivide)
            << "parameter " << (p - params[0]) << " " << FormulaName(f) << " axis " << axis;
    }
}

// The shell scales are taken in the order B1, C1, D1, F1, B2, C2, D2, F2: of a parameter
// so small that 1.029 / P overflows and a zero one, the earlier decides the fault.
TEST(Forces, ShellScalesFaultInParameterOrder) {
  Extended* const params[] = {&B1, &C1, &D1, &F1, &B2, &C2, &D2, &F2};
  for (int tiny = 0; tiny < 8; ++tiny)
    for (int zero = 0; zero < 8; ++zero) {
      if (tiny == zero) continue;
      WorkedSetting(TFormula::EPES, 5, 0);
      *params[tiny] = 1e-4940L;
      *params[zero] = 0;
      const TFault expected = tiny < zero ? TFault::Overflow : TFault::ZeroDivide;
      for (int axis = 0; axis < 3; ++axis)
        EXPECT_EQ(FaultOf(axis, 1), expected) << "tiny " << tiny << ", zero " << zero << ", axis " << axis;
    }
}

TEST(Forces, FaultsAndTheirOrder) {
  struct Row {
    const char* name;
    TFormula formula;
    Extended r;
    bool checkBox2, checkBox3;
    Extended B, C;  // in both groups
    TFault fault;
  };
  const Row rows[] = {
      // two particles at one point: ln 0 in the first power of r
      {"E at one point", TFormula::E, 0, false, false, 2.718L, 5, TFault::ZeroDivide},
      {"PE at one point", TFormula::PE, 0, false, false, 2.718L, 5, TFault::ZeroDivide},
      {"PES at one point", TFormula::PES, 0, false, false, 2.718L, 5, TFault::ZeroDivide},
      {"PES (2)' at one point", TFormula::PES, 0, true, false, 2.718L, 5, TFault::ZeroDivide},
      {"PES (3-:-5)' at one point", TFormula::PES, 0, false, true, 2.718L, 5, TFault::ZeroDivide},
      {"PES both switches at one point: 0/0", TFormula::PES, 0, true, true, 2.718L, 5, TFault::Invalid},
      {"EPES at one point", TFormula::EPES, 0, false, false, 2.718L, 5, TFault::ZeroDivide},
      {"EPES- at one point", TFormula::EPESminus, 0, false, false, 2.718L, 5, TFault::ZeroDivide},
      // a negative shell parameter
      {"E negative C", TFormula::E, 5, false, false, 2.718L, -5, TFault::None},
      {"PE negative C", TFormula::PE, 5, false, false, 2.718L, -5, TFault::None},
      {"PES negative C", TFormula::PES, 5, false, false, 2.718L, -5, TFault::Invalid},
      {"PES negative C switched off", TFormula::PES, 5, false, true, 2.718L, -5, TFault::None},
      {"EPES negative C", TFormula::EPES, 5, false, false, 2.718L, -5, TFault::Invalid},
      {"EPES- negative C", TFormula::EPESminus, 5, false, false, 2.718L, -5, TFault::Invalid},
      {"PES negative B", TFormula::PES, 5, false, false, -2.718L, 5, TFault::Invalid},
      {"E negative B far", TFormula::E, 5, false, false, -2.718L, 5, TFault::None},
      // an exponential beyond the range
      {"E negative B near", TFormula::E, 1e-4L, false, false, -2.718L, 5, TFault::Overflow},
      {"PE negative B near", TFormula::PE, 1e-4L, false, false, -2.718L, 5, TFault::Overflow},
      {"EPES negative B near", TFormula::EPES, 1e-4L, false, false, -2.718L, 5, TFault::Overflow},
      // the first fault in evaluation order
      {"EPES: exponential before the C shell", TFormula::EPES, 1e-4L, false, false, -2.718L, -5,
       TFault::Overflow},
      {"EPES: pow(r, -2) before the C shell", TFormula::EPES, 0, false, false, 2.718L, -5,
       TFault::ZeroDivide},
      {"PES: B shell's (0.1 R)^-1 before pow(r, -2)", TFormula::PES, 0, false, false, -2.718L, 5,
       TFault::Invalid},
      {"PES: B shell before the C shell", TFormula::PES, 0, false, false, 2.718L, -5,
       TFault::ZeroDivide},
      {"PES (2)': C shell's (0.1 R)^-1 before pow(r, -2)", TFormula::PES, 0, true, false, 2.718L, -5,
       TFault::Invalid},
  };
  for (const Row& row : rows) {
    for (int axis = 0; axis < 3; ++axis) {
      WorkedSetting(row.formula, row.r, axis);
      Settings.CheckBox2 = row.checkBox2;
      Settings.CheckBox3 = row.checkBox3;
      B1 = B2 = row.B;
      C1 = C2 = row.C;
      EXPECT_EQ(FaultOf(axis, 1), row.fault) << row.name << ", axis " << axis;
      // A fault leaves no flag behind: the worked set computes again.
      SetWorkedParameters();
      PlaceParticle(1, axis == 0 ? 5 : 0, axis == 1 ? 5 : 0, axis == 2 ? 5 : 0);
      EXPECT_EQ(FaultOf(axis, 1), TFault::None) << row.name << ", axis " << axis;
    }
  }
}

// The uneven set: every sum agrees to the last bit with the terms written out in the
// order of their parentheses (distance, shells, constants and products alike), since
// the loop carries those bits from step to step.
TEST(Forces, EveryTermKeepsItsOrderOfOperationsToTheLastBit) {
  struct Row {
    TFormula formula;
    TColour colour;
    bool checkBox2, checkBox3;
  };
  const Row rows[] = {
      {TFormula::E, TColour::Ak, false, false},         {TFormula::E, TColour::Bk, false, false},
      {TFormula::E, TColour::Ck, false, false},         {TFormula::PE, TColour::Ak, false, false},
      {TFormula::PES, TColour::Ak, false, false},       {TFormula::PES, TColour::Ak, true, false},
      {TFormula::PES, TColour::Ak, false, true},        {TFormula::EPES, TColour::Ak, false, false},
      {TFormula::EPES, TColour::Ck, false, false},      {TFormula::EPESminus, TColour::Ak, false, false},
      {TFormula::EPESminus, TColour::Bk, false, false},
  };
  for (const Row& row : rows)
    for (bool taoscope : {true, false}) {
      SCOPED_TRACE(std::string(FormulaName(row.formula)) + " colour " +
                   std::to_string(static_cast<int>(row.colour)) + (row.checkBox2 ? " (2)'" : "") +
                   (row.checkBox3 ? " (3-:-5)'" : "") + (taoscope ? " Taoscope" : " Gravoscope"));
      ResetEngineState();
      PlaceUnevenSet();
      SelectFormula(row.formula);
      SelectColour(row.colour);
      SelectScope(taoscope);
      Settings.CheckBox2 = row.checkBox2;
      Settings.CheckBox3 = row.checkBox3;
      int nonzero = 0;
      for (int32_t k : UnevenSlots)
        for (int axis = 0; axis < 3; ++axis) {
          const Extended got = ForceOn(axis, k);
          const Extended expected = PairTermSum(axis, k, StandardWeights);
          nonzero += expected != 0;
          EXPECT_EQ(0, std::memcmp(&got, &expected, 10))
              << "slot " << k << " axis " << axis << ": " << TenDigits(got) << " vs " << TenDigits(expected);
        }
      EXPECT_GE(nonzero, 12) << "the set must exercise the terms";
    }
}

// A flag left set by an earlier unchecked computation does not count against a call.
TEST(Forces, StaleFlagsAreClearedAtEntry) {
  WorkedSetting(TFormula::EPES, 5, 0);
  volatile Extended zero = 0;
  volatile Extended junk = zero / zero;  // invalid operation, masked and left in the flags
  (void)junk;
  EXPECT_EQ(TenDigits(ForceX(1)), "7.888702828e-01");
}

}  // namespace

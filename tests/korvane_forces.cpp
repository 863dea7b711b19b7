// The edition's pair forces: its own shell weights in EPES and EPES-, and everything
// else as in the standard program.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "edition/Edition.h"
#include "engine/Forces.h"
#include "model/Global.h"
#include "support/EngineState.h"
#include "support/PairTerms.h"

namespace {

std::string TenDigits(Extended v) {
  char text[64];
  std::snprintf(text, sizeof text, "%.9Le", v);
  return text;
}

TEST(KorvaneForces, ShellWeights) {
  EXPECT_EQ(Edition::EpesWeightC, 10.0L);
  EXPECT_EQ(Edition::EpesWeightD, 2.0L);
  EXPECT_EQ(Edition::EpesMinusWeightC, 10.0L);
  EXPECT_EQ(Edition::EpesMinusWeightD, 12.0L);
  EXPECT_EQ(Edition::EpesMinusWeightF, 6.0L);
}

// In the worked-value setting, along every axis and from a source of either group.
TEST(KorvaneForces, WorkedValues) {
  struct Row {
    TFormula formula;
    Extended r;
    const char* expected;
  };
  const Row rows[] = {
      {TFormula::EPES, 1, "1.794060360e-01"},       {TFormula::EPESminus, 1, "1.794060360e-01"},
      {TFormula::EPES, 5, "-7.194286941e+00"},      {TFormula::EPESminus, 5, "-7.194286941e+00"},
      {TFormula::EPES, 10, "7.464529065e-01"},      {TFormula::EPESminus, 10, "-4.333738054e+00"},
      {TFormula::EPES, 20, "1.873669503e-01"},      {TFormula::EPESminus, 20, "-1.082680790e+00"},
      // E and the formulas without weights are the standard program's
      {TFormula::E, 1, "1.794060360e-01"},          {TFormula::E, 10, "2.071134067e-02"},
      {TFormula::PE, 5, "1.589274832e-01"},         {TFormula::PES, 10, "3.628707829e-01"},
  };
  for (const Row& row : rows)
    for (int axis = 0; axis < 3; ++axis)
      for (int32_t source : {3, 31}) {
        WorkedSetting(row.formula, row.r, axis, source);
        EXPECT_EQ(TenDigits(ForceOn(axis, 1)), row.expected)
            << "r " << TenDigits(row.r) << " axis " << axis << " source " << source;
      }
}

// The edition's weights scale each shell slope before its function multiplies it: to
// the last bit, in both formulas and from sources of either group.
TEST(KorvaneForces, WeightedShellsKeepTheirOrderToTheLastBit) {
  for (TFormula formula : {TFormula::EPES, TFormula::EPESminus}) {
    ResetEngineState();
    PlaceUnevenSet();
    SelectFormula(formula);
    SelectScope(true);
    for (int32_t k : UnevenSlots)
      for (int axis = 0; axis < 3; ++axis) {
        const Extended got = ForceOn(axis, k);
        const Extended expected = PairTermSum(axis, k, EditionWeights);
        EXPECT_EQ(0, std::memcmp(&got, &expected, 10))
            << (formula == TFormula::EPES ? "EPES" : "EPES-") << " slot " << k << " axis " << axis
            << ": " << TenDigits(got) << " vs " << TenDigits(expected);
      }
  }
}

}  // namespace

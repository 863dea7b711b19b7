// The edition's shared step against its checked one: the edition's shell weights in the
// shared factors of EPES and EPES-, to the last bit, and their faults.
#include <gtest/gtest.h>

#include <string>

#include "model/Global.h"
#include "support/EngineState.h"
#include "support/StepRecords.h"

namespace {

TEST(KorvaneStepEvaluation, RandomSetsUnderEverySetting) {
  const TStepThreads threads(2);
  ExpectRandomRunsAgree(EverySetting({TFormula::EPES, TFormula::EPESminus, TFormula::E}), 200);
}

// A negative C, D or F is a shell of EPES and EPES-: the same invalid operation at the
// same step, in either group.
TEST(KorvaneStepEvaluation, NegativeShellParametersFaultAlike) {
  const struct {
    const char* name;
    Extended* value;
  } params[] = {{"C1", &C1}, {"D1", &D1}, {"F1", &F1}, {"C2", &C2}, {"D2", &D2}, {"F2", &F2}};
  for (const auto& param : params)
    for (TFormula formula : {TFormula::EPES, TFormula::EPESminus}) {
      Extended* const p = param.value;
      SCOPED_TRACE(std::string("parameter ") + param.name);
      auto setUp = [&] {
        TXorShift random;
        PlaceRandomSet(random, 30, 2);
        SelectFormula(formula);
      };
      auto duringRound = [&](int round) {
        if (round == 3) *p = -*p;
      };
      const TRunRecord shared = RecordRun(TStepEvaluation::Shared, setUp, 6, duringRound);
      const TRunRecord checked = RecordRun(TStepEvaluation::Checked, setUp, 6, duringRound);
      ExpectSameRuns(shared, checked);
      EXPECT_NE(checked.Fault.find("Invalid floating point operation"), std::string::npos) << checked.Fault;
      EXPECT_EQ(shared.Redos, 1u);
    }
}

}  // namespace

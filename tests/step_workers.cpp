// The threads of a step: a step that may use several goes on with those it gets.
#include <gtest/gtest.h>

#include <fstream>
#include <sys/resource.h>
#include <unistd.h>

#include "engine/Simulation.h"
#include "engine/StepWorkers.h"
#include "model/Global.h"
#include "support/ChildProcess.h"
#include "support/EngineState.h"
#include "support/StepRecords.h"

namespace {

// The address space this process has mapped, in bytes.
rlim_t MappedBytes() {
  std::ifstream statm("/proc/self/statm");
  rlim_t pages = 0;
  statm >> pages;
  return pages * static_cast<rlim_t>(sysconf(_SC_PAGESIZE));
}

// Where the system refuses new threads (here: no address space left for their stacks),
// a step large enough to be shared among threads is done by this one alone, to the
// same bits. Runs in a child whose pool of workers is still empty, as the test program
// has made none before.
TEST(StepWorkers, AStepWhoseThreadsCannotStartIsDoneWithoutThem) {
  auto setUp = [] {
    TXorShift random;
    PlaceRandomSet(random, 60, 2);
    SelectFormula(TFormula::EPES);
  };
  const TRunRecord checked = RecordRun(TStepEvaluation::Checked, setUp, 5);
  ASSERT_EQ(checked.Fault, "");
  EXPECT_EQ(TChildEnd::Passed, RunInChild([&] {
              const TStepThreads threads(4);
              // A few megabytes more than is mapped: too little for a thread's stack.
              const rlim_t limit = MappedBytes() + (4u << 20);
              const rlimit space{limit, limit};
              ASSERT_EQ(setrlimit(RLIMIT_AS, &space), 0);
              const TRunRecord shared = RecordRun(TStepEvaluation::Shared, setUp, 5);
              ExpectSameRuns(shared, checked);
              EXPECT_EQ(shared.Redos, 0u);
            }));
}

}  // namespace

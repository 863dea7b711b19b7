// Threads that share the independent parts of a step's work: the rows of the shared
// step read the current positions and write rows of their own, so any thread may take
// any of them.
#pragma once

#include <functional>

// How many threads a step may use, this one included: 0 for one per processor, 1 for
// this thread alone.
extern int StepThreads;

// Hands out the parts 0, 1, 2, ... of one job, each to one thread.
class TPartTaker {
 public:
  virtual int Next() = 0;  // the next part, or -1 when every part is taken
 protected:
  ~TPartTaker() = default;
};

// Runs work on this thread and, when `spread`, on as many worker threads as StepThreads
// allows and the system gives; each call takes parts from the taker until none is left and returns the fault
// flags its thread raised. Returns, once every part is done, what the calls returned
// together. Workers that do not come in time take no part: the threads that came do
// them all.
unsigned short RunOnThreads(int parts, bool spread, const std::function<unsigned short(TPartTaker&)>& work);

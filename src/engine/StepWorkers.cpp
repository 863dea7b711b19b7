#include "engine/StepWorkers.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <sched.h>
#include <system_error>
#include <thread>
#include <vector>

int StepThreads = 0;

namespace {

// More threads than this add little to the 60 rows of a step.
constexpr int MaxThreads = 16;

// One job in one word: its number in the upper half, the next part to take in the
// lower half; Closed there once its own thread has taken the last part.
constexpr uint32_t Closed = 0xFFFFFFFFu;
constexpr uint32_t NumberOf(uint64_t job) { return static_cast<uint32_t>(job >> 32); }

class TTaker : public TPartTaker {
 public:
  TTaker(std::atomic<uint64_t>& job, uint32_t number, uint32_t parts)
      : job_(job), number_(number), parts_(parts) {}
  int Next() override {
    uint64_t v = job_.load(std::memory_order_acquire);
    for (;;) {
      const uint32_t next = static_cast<uint32_t>(v);
      if (NumberOf(v) != number_ || next >= parts_) return -1;
      if (job_.compare_exchange_weak(v, v + 1, std::memory_order_acq_rel)) return static_cast<int>(next);
    }
  }

 private:
  std::atomic<uint64_t>& job_;
  const uint32_t number_, parts_;
};

// The workers wait for a job by spinning for a short while, long enough to see the next
// step of a run come, and then sleep.
class TPool {
 public:
  static TPool& Instance() {
    static TPool pool;
    return pool;
  }

  unsigned short Run(int parts, const std::function<unsigned short(TPartTaker&)>& work, int workers) {
    while (static_cast<int>(threads_.size()) < workers) {
      const int index = static_cast<int>(threads_.size());
      try {
        threads_.emplace_back([this, index] { Work(index); });
      } catch (const std::system_error&) {
        // The system gives no more threads now: the step goes on with those there are.
        workers = index;
        break;
      }
    }
    work_ = &work;
    parts_ = static_cast<uint32_t>(parts);
    allowed_ = workers;
    faults_.store(0, std::memory_order_relaxed);
    const uint32_t number = ++number_;
    job_.store(uint64_t{number} << 32);
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (sleepers_ > 0) wake_.notify_all();
    }
    TTaker taker(job_, number, parts_);
    const unsigned short own = work(taker);
    // Every part is taken: close the job, then wait for the workers still inside it.
    job_.store(uint64_t{number} << 32 | Closed);
    while (busy_.load() != 0) __builtin_ia32_pause();
    return static_cast<unsigned short>(own | faults_.load(std::memory_order_acquire));
  }

  ~TPool() {
    stop_ = true;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      wake_.notify_all();
    }
    for (std::thread& t : threads_) t.join();
  }

 private:
  TPool() { asm volatile("fnstcw %0" : "=m"(controlWord_)); }

  void Work(int index) {
    // The unit's control word of the program, whatever a new thread starts with.
    asm volatile("fldcw %0" : : "m"(controlWord_));
    uint32_t seen = 0;
    for (;;) {
      if (!AwaitJob(seen)) return;
      seen = NumberOf(job_.load(std::memory_order_acquire));
      busy_.fetch_add(1);
      const uint64_t v = job_.load();
      if (NumberOf(v) == seen && static_cast<uint32_t>(v) != Closed && index < allowed_) {
        TTaker taker(job_, seen, parts_);
        faults_.fetch_or((*work_)(taker), std::memory_order_release);
      }
      busy_.fetch_sub(1, std::memory_order_release);
    }
  }

  // Until a job other than `seen` is there (true) or the pool stops (false).
  bool AwaitJob(uint32_t seen) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    for (int spins = 1;; ++spins) {
      if (stop_) return false;
      if (NumberOf(job_.load(std::memory_order_acquire)) != seen) return true;
      __builtin_ia32_pause();
      if (spins % 64 == 0 && Clock::now() - start > std::chrono::microseconds(100)) break;
    }
    std::unique_lock<std::mutex> lock(mutex_);
    ++sleepers_;
    wake_.wait(lock, [&] { return stop_ || NumberOf(job_.load()) != seen; });
    --sleepers_;
    return !stop_;
  }

  std::vector<std::thread> threads_;
  std::atomic<uint64_t> job_{0};
  std::atomic<int> busy_{0};
  std::atomic<unsigned short> faults_{0};
  std::atomic<bool> stop_{false};
  // The job, written before its number is published and kept until no worker is in it.
  const std::function<unsigned short(TPartTaker&)>* work_ = nullptr;
  uint32_t parts_ = 0;
  int allowed_ = 0;  // workers that may take part
  uint32_t number_ = 0;
  std::mutex mutex_;
  std::condition_variable wake_;
  int sleepers_ = 0;
  unsigned short controlWord_ = 0;
};

// Parts of this thread alone.
class TCount : public TPartTaker {
 public:
  explicit TCount(int parts) : parts_(parts) {}
  int Next() override { return next_ < parts_ ? next_++ : -1; }

 private:
  int next_ = 0;
  const int parts_;
};

// The processors this process may run on, as its affinity says.
int Processors() {
  static const int count = [] {
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0) return CPU_COUNT(&set);
    return static_cast<int>(std::thread::hardware_concurrency());
  }();
  return count;
}

}  // namespace

unsigned short RunOnThreads(int parts, bool spread, const std::function<unsigned short(TPartTaker&)>& work) {
  int threads = !spread ? 1 : StepThreads > 0 ? StepThreads : Processors();
  if (threads > MaxThreads) threads = MaxThreads;
  if (threads > parts) threads = parts;
  if (threads <= 1) {
    TCount count(parts);
    return work(count);
  }
  return TPool::Instance().Run(parts, work, threads - 1);
}

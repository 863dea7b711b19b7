// A small fixed-seed generator for test data that must be the same on every run.
#pragma once

#include <cstdint>

class TXorShift {
 public:
  uint64_t operator()() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 7;
    state_ ^= state_ << 17;
    return state_;
  }

 private:
  uint64_t state_ = 0x9E3779B97F4A7C15ull;
};

// Float-to-text for values across the whole extended range, one benchmark per magnitude,
// and the 360 conversions of a listing refill with the tiniest values.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "platform/Conversions.h"

namespace {

// 64 values with random mantissas and the given exponent field.
std::vector<Extended> Values(unsigned exponentField) {
  std::vector<Extended> values(64);
  uint64_t state = 0x9E3779B97F4A7C15ull;
  for (Extended& v : values) {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    uint64_t mantissa = state | (1ull << 63);
    unsigned char bytes[10];
    std::memcpy(bytes, &mantissa, 8);
    bytes[8] = exponentField & 0xFF;
    bytes[9] = exponentField >> 8;
    std::memcpy(&v, bytes, 10);
  }
  return values;
}

// Exponent fields: 1 is near 1E-4932, 16383 near 1, 32766 near 1E4932.
void FloatToStrAt(benchmark::State& state) {
  const std::vector<Extended> values = Values(static_cast<unsigned>(state.range(0)));
  std::size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(FloatToStr(values[i++ % values.size()]));
}
BENCHMARK(FloatToStrAt)->Arg(1)->Arg(4000)->Arg(12000)->Arg(16383)->Arg(20000)->Arg(32766);

void ListingRefillOfTinyValues(benchmark::State& state) {
  const std::vector<Extended> values = Values(1);
  for (auto _ : state)
    for (int cell = 0; cell < 360; ++cell) benchmark::DoNotOptimize(FloatToStr(values[cell % values.size()]));
}
BENCHMARK(ListingRefillOfTinyValues)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

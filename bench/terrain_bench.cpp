#include <benchmark/benchmark.h>

#include <cstdint>

#include "battlefield/terrain.h"
#include "device/platform.h"
#include "device/virtual/virtual_platform.h"

namespace haybop {
namespace {

// One whole landscape: the sky over the full screen, the walks, barns and portraits.
void BM_BuildFarms(benchmark::State& state) {
  ScopedVirtualPlatform platform;
  std::uint64_t seed = 0;
  for (auto _ : state) {
    InstalledPlatform().Generator().Seed(seed++);
    std::int16_t dan = 0;
    std::int16_t stan = 0;
    BuildFarms(dan, stan);
    benchmark::DoNotOptimize(dan);
    benchmark::DoNotOptimize(stan);
  }
}
BENCHMARK(BM_BuildFarms);

}  // namespace
}  // namespace haybop

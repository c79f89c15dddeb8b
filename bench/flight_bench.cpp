#include <benchmark/benchmark.h>

#include <cstdint>

#include "artwork/artwork.h"
#include "ballistics/flight.h"
#include "battlefield/terrain.h"
#include "device/graph.h"
#include "device/platform.h"
#include "device/virtual/virtual_platform.h"
#include "sound/sound.h"

namespace haybop {
namespace {

// The work of one flight frame without its pacing: whole flights over a real
// landscape on the virtual platform, whose delays cost nothing, divided by
// their frames. Each flight starts from the same untouched landscape.
void FlyOver(benchmark::State& state, double angle, double speed) {
  ScopedVirtualPlatform platform;
  LoadArtwork();
  SetActivePage(0);
  InstalledPlatform().Generator().Seed(7);
  std::int16_t dan = 0;
  std::int16_t stan = 0;
  BuildFarms(dan, stan);
  DrawWind(-12);
  const Page landscape = ActiveScreen().Active();
  SoundOn = true;

  std::uint64_t frames = 0;
  for (auto _ : state) {
    state.PauseTiming();
    ActiveScreen().Active() = landscape;
    platform->ClearTones();
    const std::uint64_t before = platform->DelayCount();
    state.ResumeTiming();
    const FlightResult result = FlyCow(kFarmerDan, angle, speed, -12, dan, stan);
    benchmark::DoNotOptimize(result);
    frames += platform->DelayCount() - before;
  }
  SoundOn = false;
  state.counters["frames"] =
      benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kAvgIterations);
  state.counters["per_frame"] = benchmark::Counter(
      static_cast<double>(frames), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The ordinary shot: about 700 frames, all in sight.
void BM_FlightOrdinaryShot(benchmark::State& state) {
  FlyOver(state, 45, 100);
}
BENCHMARK(BM_FlightOrdinaryShot)->Unit(benchmark::kMicrosecond);

// Straight up at the top speed: about 4000 frames, nearly all above the screen.
void BM_FlightHighShot(benchmark::State& state) {
  FlyOver(state, 90, 400);
}
BENCHMARK(BM_FlightHighShot)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace haybop

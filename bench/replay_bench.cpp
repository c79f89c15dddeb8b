#include <benchmark/benchmark.h>

#include <cstdint>

#include "artwork/artwork.h"
#include "ballistics/flight.h"
#include "battlefield/terrain.h"
#include "device/graph.h"
#include "device/host/replay_file.h"
#include "device/platform.h"
#include "device/virtual/virtual_platform.h"
#include "replay/recorder.h"
#include "sound/sound.h"

namespace haybop {
namespace {

// What recording costs a flight: the ordinary shot's frames with and
// without the recorder between the game and the platform (every frame asks
// for a key and waits once).
void FlyRecorded(benchmark::State& state, bool recorded) {
  ScopedVirtualPlatform platform;
  LoadArtwork();
  SetActivePage(0);
  SeedRandom(7);
  std::int16_t dan = 0;
  std::int16_t stan = 0;
  BuildFarms(dan, stan);
  const Page landscape = ActiveScreen().Active();
  ReplayRecorder recorder("bench");
  if (recorded) platform->SetTap(&recorder);
  SoundOn = true;
  std::uint64_t frames = 0;
  for (auto _ : state) {
    state.PauseTiming();
    ActiveScreen().Active() = landscape;
    platform->ClearTones();
    const std::uint64_t before = platform->DelayCount();
    state.ResumeTiming();
    benchmark::DoNotOptimize(FlyCow(kFarmerDan, 45, 100, -12, dan, stan));
    frames += platform->DelayCount() - before;
  }
  platform->SetTap(nullptr);
  SoundOn = false;
  state.counters["per_frame"] = benchmark::Counter(
      static_cast<double>(frames), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_FlightPlain(benchmark::State& state) {
  FlyRecorded(state, false);
}
BENCHMARK(BM_FlightPlain)->Unit(benchmark::kMicrosecond);

void BM_FlightRecorded(benchmark::State& state) {
  FlyRecorded(state, true);
}
BENCHMARK(BM_FlightRecorded)->Unit(benchmark::kMicrosecond);

// The page's checksum after each turn: 224,000 bytes.
void BM_PageChecksum(benchmark::State& state) {
  ScopedVirtualPlatform platform;
  for (auto _ : state) benchmark::DoNotOptimize(PageChecksum(platform->GetScreen()));
}
BENCHMARK(BM_PageChecksum)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace haybop

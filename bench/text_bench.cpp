// Drawing one 25-character line in each of the game's text styles.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string_view>

#include "device/graph.h"
#include "device/virtual/virtual_platform.h"
#include "farm/colors.h"
#include "screens/menu.h"

namespace haybop {
namespace {

constexpr std::string_view kLine = "Computer is Farmer Stan!!";  // 25 characters

// setStyle picks the text style; the line is drawn at (x, y).
template <typename SetStyle>
void DrawLine(benchmark::State& state, SetStyle setStyle, int x, int y) {
  ScopedVirtualPlatform vp;
  setStyle();
  SetColor(kWhiteColor);
  for (auto _ : state) {
    OutTextXY(x, y, kLine);
    benchmark::DoNotOptimize(ActiveScreen().Active().data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kLine.size()));
}

// Size 1 fits the whole line; at size 5 the first 16 characters fit and the
// rest are left out, as on the title screen's scale.
void BM_BitmapSize1(benchmark::State& state) {
  DrawLine(
      state, [] { SetTextStyle(DefaultFont, HorizDir, 1); }, 10, 10);
}
void BM_BitmapSize5(benchmark::State& state) {
  DrawLine(
      state, [] { SetTextStyle(DefaultFont, HorizDir, 5); }, 0, 100);
}
// The options menu's lettering: the triplex at size 4 with the menu's scale.
void BM_TriplexSize4(benchmark::State& state) {
  DrawLine(state, SetMenuTextStyle, 0, 100);
}

BENCHMARK(BM_BitmapSize1);
BENCHMARK(BM_BitmapSize5);
BENCHMARK(BM_TriplexSize4);

}  // namespace
}  // namespace haybop

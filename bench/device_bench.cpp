// The drawing primitives against the memory operations they stand in for:
// a full-page Bar against memset of a page, PageToArgb against memcpy of its
// output, and the per-frame costs of sprites, pixel reads and blast rings.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "device/graph.h"
#include "device/host/page_pixels.h"
#include "device/image.h"
#include "device/virtual/virtual_platform.h"

namespace haybop {
namespace {

// The colour changes on each pass and is set inside the timed loop, so the figure covers
// SetFillStyle as well as the fill of 640 by 350 pixels.
void BM_BarFullPage(benchmark::State& state) {
  ScopedVirtualPlatform vp;
  int color = 0;
  for (auto _ : state) {
    SetFillStyle(SolidFill, ++color);
    Bar(0, 0, 639, 349);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * kPageBytes);
}
BENCHMARK(BM_BarFullPage);

void BM_MemsetPage(benchmark::State& state) {
  ScopedVirtualPlatform vp;
  Page& page = vp->GetScreen().Active();
  int color = 0;
  for (auto _ : state) {
    // The increment comes before the mask, so the bytes run from 1 to 15 and then 0, staying
    // within sixteen colours.
    std::memset(page.data(), ++color & 15, page.size());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * kPageBytes);
}
BENCHMARK(BM_MemsetPage);

void BM_BarHalfPageOffset(benchmark::State& state) {
  ScopedVirtualPlatform vp;
  for (auto _ : state) {
    Bar(3, 0, 322, 349);  // row by row
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_BarHalfPageOffset);

void BM_PageToArgb(benchmark::State& state) {
  ScopedVirtualPlatform vp;
  Page& page = vp->GetScreen().pages[0];
  // Seven shares no factor with 16, so the pixels go 0, 7, 14, 5 and on through all sixteen
  // colours before repeating.
  for (std::size_t i = 0; i < page.size(); ++i) page[i] = static_cast<std::uint8_t>((i * 7) % 16);
  std::vector<std::uint32_t> out(kPageBytes);
  for (auto _ : state) {
    PageToArgb(vp->GetScreen(), 0, out);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  // Each page byte becomes a four-byte pixel, so the rate counts output bytes and compares
  // directly with BM_MemcpyArgbFrame.
  state.SetBytesProcessed(state.iterations() * kPageBytes * 4);
}
BENCHMARK(BM_PageToArgb);

void BM_MemcpyArgbFrame(benchmark::State& state) {
  std::vector<std::uint32_t> from(kPageBytes, 0xFF123456U), to(kPageBytes);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), to.size() * sizeof(std::uint32_t));
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * kPageBytes * 4);
}
BENCHMARK(BM_MemcpyArgbFrame);

void BM_PutImage50(benchmark::State& state) {
  ScopedVirtualPlatform vp;
  Page& page = vp->GetScreen().Active();
  for (std::size_t i = 0; i < page.size(); ++i) page[i] = static_cast<std::uint8_t>((i * 13) % 16);
  // Corners are included, so this is 50 by 50; the page is filled first so that the image holds
  // the pattern.
  const Image image = Image::Grab(0, 0, 49, 49);
  int x = 0;
  for (auto _ : state) {
    PutImage(100 + (x++ & 7), 100, image, NormalPut);  // varying alignment, as a flying cow has
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_PutImage50);

void BM_GetImage50(benchmark::State& state) {
  ScopedVirtualPlatform vp;
  Page& page = vp->GetScreen().Active();
  for (std::size_t i = 0; i < page.size(); ++i) page[i] = static_cast<std::uint8_t>((i * 13) % 16);
  std::vector<std::uint8_t> buffer(ImageSize(0, 0, 49, 49));
  int x = 0;
  for (auto _ : state) {
    const int left = 100 + (x++ & 7);
    // The left edge runs from 100 to 107 and the right edge moves with it, so the size stays the
    // 50 by 50 the buffer was made for.
    GetImage(left, 100, left + 49, 149, buffer);
    benchmark::DoNotOptimize(buffer.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_GetImage50);

void BM_GetPixel(benchmark::State& state) {
  ScopedVirtualPlatform vp;
  int x = 0, y = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(GetPixel(x, y));
    // The reads go (0, 0), (37, 11), (74, 22) and so on, scattered over the page; the remainders
    // keep them on the screen.
    x = (x + 37) % kScreenWidth;
    y = (y + 11) % kScreenHeight;
  }
}
BENCHMARK(BM_GetPixel);

void BM_Circle50(benchmark::State& state) {
  ScopedVirtualPlatform vp;
  for (auto _ : state) {
    Circle(320, 175, 50);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_Circle50);

void BM_PieSlice50(benchmark::State& state) {
  ScopedVirtualPlatform vp;
  for (auto _ : state) {
    PieSlice(320, 175, 0, 360, 50);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_PieSlice50);

void BM_CircleHuge(benchmark::State& state) {
  ScopedVirtualPlatform vp;
  for (auto _ : state) {
    // The centre is 30,000 columns right of 320, so the circle's left edge passes through (320,
    // 175) and nearly all the rest lies off the page.
    Circle(320 + 30000, 175, 30000);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_CircleHuge);

void BM_LineAcrossTheIntRange(benchmark::State& state) {
  ScopedVirtualPlatform vp;
  for (auto _ : state) {
    // The ends are 4,000,000,000 columns apart, more than a 32-bit int holds, yet the line passes
    // through (0, 0) and crosses the screen at half a row per column.
    Line(-2000000000, -1000000000, 2000000000, 1000000000);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_LineAcrossTheIntRange);

}  // namespace
}  // namespace haybop

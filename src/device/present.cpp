/*
 * Turns a page of palette indices into 32-bit 0xAARRGGBB pixels. The palette is converted once per
 * page, so each pixel costs one table lookup.
 */
#include "device/present.h"

#include <algorithm>

#include "device/palette.h"

namespace haybop {

std::array<std::uint32_t, kColorCount> PaletteArgb(const Screen& screen) {
  std::array<std::uint32_t, kColorCount> argb{};
  for (std::size_t i = 0; i < argb.size(); ++i) {
    const Rgb rgb = EgaToRgb(screen.palette[i]);
    // Alpha is full for every entry: r 0xAA, g 0x55, b 0 gives 0xFFAA5500.
    argb[i] = 0xFF000000U | std::uint32_t{rgb.r} << 16 | std::uint32_t{rgb.g} << 8 | rgb.b;
  }
  return argb;
}

void PageToArgb(const Screen& screen, int page, std::span<std::uint32_t> out) {
  if (page < 0 || page >= kPageCount) return;
  const std::array<std::uint32_t, kColorCount> colors = PaletteArgb(screen);
  // A table over every byte value, so a stray index above 15 still lands in it.
  std::array<std::uint32_t, 256> lookup;
  for (std::size_t i = 0; i < lookup.size(); ++i) lookup[i] = colors[i & 15];
  const std::uint8_t* source = screen.pages[static_cast<std::size_t>(page)].data();
  // A short span gets only the page's first pixels; a longer one keeps its old content past
  // kPageBytes.
  const std::size_t count = std::min(out.size(), static_cast<std::size_t>(kPageBytes));
  std::uint32_t* target = out.data();
  for (std::size_t i = 0; i < count; ++i) target[i] = lookup[source[i]];
}

}  // namespace haybop

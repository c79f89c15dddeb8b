/*
 * Turns a 64 by 64 corner of the game's screen into icon pixels, an SVG and C++ source text.
 * DrawArt paints the scene on a virtual platform and reads it back as optional colours, which both
 * IconArgb and IconSvg work from. IconArgb picks one of three ways to a size: a text grid,
 * whole-number repetition or area averaging. Grids hold palette indexes, so FromGrid looks them up
 * in the artwork's palette. WindowIconSource draws nothing and only formats pixels its caller
 * already has.
 */
#include "icon.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <stdexcept>

#include "art_source.h"
#include "artwork/artwork.h"
#include "artwork/sprites.h"
#include "device/graph.h"
#include "device/host/page_pixels.h"
#include "device/virtual/virtual_platform.h"
#include "farm/colors.h"

namespace haybop::pictures {
namespace {

// One pixel per entry: its 0xRRGGBB, or nothing where the sky shows through.
using Art = std::vector<std::optional<std::uint32_t>>;

std::array<std::uint32_t, kColorCount> ArtworkColors() {
  ScopedVirtualPlatform vp;
  LoadArtwork();
  return PaletteArgb(ActiveScreen());
}

Art DrawArt() {
  ScopedVirtualPlatform vp;
  LoadArtwork();
  // With the whole screen in the sky colour first, a pixel that no sprite paints reads back as
  // kSkyColor and so stays empty in the art.
  SetFillStyle(SolidFill, kSkyColor);
  Bar(0, 0, GetMaxX(), GetMaxY());
  PutSprite(7, 14, BarnDan);
  PutSprite(45, 1, CowEast);
  const auto colors = PaletteArgb(ActiveScreen());
  Art art(static_cast<std::size_t>(kIconArtSize) * kIconArtSize);
  for (int y = 0; y < kIconArtSize; ++y)
    for (int x = 0; x < kIconArtSize; ++x) {
      // The test is on the palette index, not the RGB value, so sprite pixels painted in the sky's
      // index turn see-through as well. The mask drops the alpha byte, which Opaque adds again and
      // IconSvg must not print.
      const int index = GetPixel(x, y);
      if (index != kSkyColor)
        art[static_cast<std::size_t>(y * kIconArtSize + x)] =
            colors[static_cast<std::size_t>(index)] & 0xffffffu;
    }
  return art;
}

// 0x55aa00 becomes 0xff55aa00; an empty entry becomes 0, with alpha 0.
std::uint32_t Opaque(const std::optional<std::uint32_t>& color) {
  return color ? 0xff000000u | *color : 0;
}

// Division comes before multiplication in the index: at scale 2, x = 5 and y = 3 give column 2 of
// row 1, entry 66. Regrouping the terms would pick other pixels.
std::vector<std::uint32_t> Repeated(const Art& art, int scale) {
  const int size = kIconArtSize * scale;
  std::vector<std::uint32_t> out(static_cast<std::size_t>(size) * size);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x)
      out[static_cast<std::size_t>(y * size + x)] =
          Opaque(art[static_cast<std::size_t>(y / scale * kIconArtSize + x / scale)]);
  return out;
}

// Each pixel takes the colours of the drawing it covers, weighted by how
// much of each it covers; the sky counts as see-through, so the edges fade.
std::vector<std::uint32_t> AreaAverage(const Art& art, int size) {
  std::vector<std::uint32_t> out(static_cast<std::size_t>(size) * size);
  // Drawing pixels per icon pixel. At size 48 it is 1.333, so icon column 1 spans 1.333 to 2.667
  // and takes 0.667 each of drawing columns 1 and 2.
  const double step = static_cast<double>(kIconArtSize) / size;
  for (int ty = 0; ty < size; ++ty)
    for (int tx = 0; tx < size; ++tx) {
      std::array<double, 3> sum{};
      double covered = 0;
      const double y0 = ty * step, y1 = y0 + step, x0 = tx * step, x1 = x0 + step;
      // The limit of kIconArtSize keeps a last edge that rounds to just above 64 from reading past
      // the art.
      for (int sy = static_cast<int>(y0); sy < kIconArtSize && sy < y1; ++sy)
        for (int sx = static_cast<int>(x0); sx < kIconArtSize && sx < x1; ++sx) {
          const auto& color = art[static_cast<std::size_t>(sy * kIconArtSize + sx)];
          if (!color) continue;
          const double cover = (std::min<double>(sx + 1, x1) - std::max<double>(sx, x0)) *
                               (std::min<double>(sy + 1, y1) - std::max<double>(sy, y0));
          covered += cover;
          for (std::size_t c = 0; c < 3; ++c) sum[c] += cover * ((*color >> (16 - 8 * c)) & 0xffu);
        }
      // Leaves the pixel at 0 and avoids dividing by zero below.
      if (covered <= 0) continue;
      // Alpha is the covered share of the area: half covered gives 127.5 + 0.5 = 128. The colours
      // are divided by covered alone, because dividing by the whole area would premultiply them
      // and darken the edges.
      auto pixel = static_cast<std::uint32_t>(covered / (step * step) * 255 + 0.5) << 24;
      for (std::size_t c = 0; c < 3; ++c)
        pixel |= static_cast<std::uint32_t>(sum[c] / covered + 0.5) << (16 - 8 * c);
      out[static_cast<std::size_t>(ty * size + tx)] = pixel;
    }
  return out;
}

std::vector<std::uint32_t> FromGrid(int size, const std::string& gridsDir) {
  const std::string path = gridsDir + "/haybop-" + std::to_string(size) + ".txt";
  std::ifstream file(path, std::ios::binary);
  if (!file) throw std::runtime_error("cannot read " + path);
  const std::string text{std::istreambuf_iterator<char>(file), {}};
  artc::Grid grid;
  try {
    grid = artc::ParseGrid(text, path, size, size);
  } catch (const artc::SourceError& error) {
    // Rethrown as the same type as a missing file, so callers need to catch only
    // std::runtime_error.
    throw std::runtime_error(error.Message());
  }
  const auto colors = ArtworkColors();
  std::vector<std::uint32_t> out(grid.pixels.size());
  std::transform(grid.pixels.begin(), grid.pixels.end(), out.begin(), [&](std::uint8_t index) {
    return index == kSkyColor ? 0u : 0xff000000u | colors[index];
  });
  return out;
}

}  // namespace

// size must be positive. For example, 24 reads its grid, 128 repeats each pixel twice both ways,
// and 48 is averaged.
std::vector<std::uint32_t> IconArgb(int size, const std::string& gridsDir) {
  if (std::find(std::begin(kHandDrawnIconSizes), std::end(kHandDrawnIconSizes), size) !=
      std::end(kHandDrawnIconSizes))
    return FromGrid(size, gridsDir);
  const Art art = DrawArt();
  if (size % kIconArtSize == 0) return Repeated(art, size / kIconArtSize);
  return AreaAverage(art, size);
}

std::string IconSvg() {
  const Art art = DrawArt();
  std::ostringstream svg;
  svg << "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 " << kIconArtSize << ' '
      << kIconArtSize << "\" width=\"256\" height=\"256\" shape-rendering=\"crispEdges\">\n";
  for (int y = 0; y < kIconArtSize; ++y) {
    // No step here: x jumps to the end of each run of equal entries. Empty entries compare equal
    // too, so a stretch of sky is passed over in one go.
    for (int x = 0; x < kIconArtSize;) {
      const auto& color = art[static_cast<std::size_t>(y * kIconArtSize + x)];
      int end = x + 1;
      while (end < kIconArtSize && art[static_cast<std::size_t>(y * kIconArtSize + end)] == color)
        ++end;
      if (color) {
        // Room for '#', six digits and the terminator, which is enough because DrawArt keeps only
        // 24 bits.
        char fill[8];
        std::snprintf(fill, sizeof fill, "#%06x", *color);
        svg << "<rect x=\"" << x << "\" y=\"" << y << "\" width=\"" << end - x
            << "\" height=\"1\" fill=\"" << fill << "\"/>\n";
      }
      x = end;
    }
  }
  svg << "</svg>\n";
  return svg.str();
}

// argb must hold size * size entries: the generated array has that length, so extra values would
// not compile and absent ones would become 0.
std::string WindowIconSource(const std::vector<std::uint32_t>& argb, int size) {
  std::ostringstream out;
  out << "// Drawn by haybop_pictures --window-icon from the icon's art; not to be edited.\n"
         "#include \"icon/window_icon.h\"\n\n"
         "namespace haybop {\n"
         "namespace {\n\n"
         "constexpr int kSize = "
      << size << ";\nconstexpr std::uint32_t kPixels[kSize * kSize] = {";
  for (std::size_t i = 0; i < argb.size(); ++i) {
    char word[16];
    std::snprintf(word, sizeof word, "0x%08x,", static_cast<unsigned>(argb[i]));
    out << (i % 8 == 0 ? "\n    " : " ") << word;
  }
  out << "\n};\n\n"
         "}  // namespace\n\n"
         "std::span<const std::uint32_t> WindowIconPixels() { return kPixels; }\n"
         "int WindowIconSize() { return kSize; }\n\n"
         "}  // namespace haybop\n";
  return out.str();
}

}  // namespace haybop::pictures

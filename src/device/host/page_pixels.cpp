/*
 * Turns palette indices into 32-bit pixels. The PageToArgb forms narrow down to one page and its
 * palette, build the 16 colours with PaletteArgb and hand both to PageToPixels. That bounds the
 * count by the output span and picks the shuffled or the table conversion, which must give the
 * same pixels for every input byte.
 */
#include "device/host/page_pixels.h"

#include <algorithm>

#include "device/palette.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define HAYBOP_SHUFFLE_PRESENT 1
#endif

namespace haybop {

namespace {

void ConvertScalar(const std::uint8_t* source, std::uint32_t* target, std::size_t count,
                   const std::array<std::uint32_t, kColorCount>& colors) {
  // A table over every byte value, so a stray index above 15 still lands in it.
  std::array<std::uint32_t, 256> lookup;
  // Only the low four bits choose the colour: index 0x1F gives colour 15, the same as the mask in
  // the shuffled version.
  for (std::size_t i = 0; i < lookup.size(); ++i) lookup[i] = colors[i & 15];
  for (std::size_t i = 0; i < count; ++i) target[i] = lookup[source[i]];
}

#ifdef HAYBOP_SHUFFLE_PRESENT
// Sixteen colours are exactly one byte shuffle's table: one shuffle a colour
// channel turns sixteen pixels into their blue, green, red and alpha bytes,
// and two rounds of interleaving make the 0xAARRGGBB words (or whatever
// order the colours' bytes come in). The window calls
// this every frame.
__attribute__((target("ssse3"))) void ConvertShuffled(
    const std::uint8_t* source, std::uint32_t* target, std::size_t count,
    const std::array<std::uint32_t, kColorCount>& colors) {
  // One row for each byte of a colour, lowest first: 0xFFAA5500 at index i puts 00, 55, AA and FF
  // in column i of rows 0 to 3. Aligned because the loads below require it.
  alignas(16) std::uint8_t channel[4][16];
  for (int i = 0; i < kColorCount; ++i)
    for (int c = 0; c < 4; ++c)
      channel[c][i] = static_cast<std::uint8_t>(colors[static_cast<std::size_t>(i)] >> (8 * c));
  const __m128i blue = _mm_load_si128(reinterpret_cast<const __m128i*>(channel[0]));
  const __m128i green = _mm_load_si128(reinterpret_cast<const __m128i*>(channel[1]));
  const __m128i red = _mm_load_si128(reinterpret_cast<const __m128i*>(channel[2]));
  const __m128i alpha = _mm_load_si128(reinterpret_cast<const __m128i*>(channel[3]));
  // The byte shuffle writes zero wherever an index byte has its top bit set, so the indices are
  // masked to 0 to 15 first.
  const __m128i low4 = _mm_set1_epi8(0x0F);
  std::size_t i = 0;
  for (; i + 16 <= count; i += 16) {
    const __m128i index =
        _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(source + i)), low4);
    const __m128i b = _mm_shuffle_epi8(blue, index), g = _mm_shuffle_epi8(green, index);
    const __m128i r = _mm_shuffle_epi8(red, index), a = _mm_shuffle_epi8(alpha, index);
    // Bytes pair up as blue-green and red-alpha, then the pairs join as B, G, R, A in memory,
    // which little-endian x86 reads as 0xAARRGGBB. The low halves carry pixels 0 to 7, the high
    // halves 8 to 15, so the four stores keep page order.
    const __m128i gbLow = _mm_unpacklo_epi8(b, g), gbHigh = _mm_unpackhi_epi8(b, g);
    const __m128i arLow = _mm_unpacklo_epi8(r, a), arHigh = _mm_unpackhi_epi8(r, a);
    auto* out = reinterpret_cast<__m128i*>(target + i);
    _mm_storeu_si128(out, _mm_unpacklo_epi16(gbLow, arLow));
    _mm_storeu_si128(out + 1, _mm_unpackhi_epi16(gbLow, arLow));
    _mm_storeu_si128(out + 2, _mm_unpacklo_epi16(gbHigh, arHigh));
    _mm_storeu_si128(out + 3, _mm_unpackhi_epi16(gbHigh, arHigh));
  }
  // The last count % 16 pixels go through the table: of 35, two rounds convert 32 and this does 3.
  ConvertScalar(source + i, target + i, count - i, colors);
}
#endif

}  // namespace

std::array<std::uint32_t, kColorCount> PaletteArgb(const EgaPalette& palette) {
  std::array<std::uint32_t, kColorCount> argb{};
  for (std::size_t i = 0; i < argb.size(); ++i) {
    const Rgb rgb = EgaToRgb(palette[i]);
    argb[i] = 0xFF000000U | std::uint32_t{rgb.r} << 16 | std::uint32_t{rgb.g} << 8 | rgb.b;
  }
  return argb;
}

std::array<std::uint32_t, kColorCount> PaletteArgb(const Screen& screen) {
  return PaletteArgb(screen.palette);
}

void PageToArgb(const Screen& screen, int page, std::span<std::uint32_t> out) {
  // A page number out of range leaves out untouched.
  if (page < 0 || page >= kPageCount) return;
  PageToArgb(screen.pages[static_cast<std::size_t>(page)], screen.palette, out);
}

void PageToArgb(const Page& page, const EgaPalette& palette, std::span<std::uint32_t> out) {
  PageToPixels(page, PaletteArgb(palette), out);
}

void PageToPixels(const Page& page, const std::array<std::uint32_t, kColorCount>& colors,
                  std::span<std::uint32_t> out) {
  const std::uint8_t* source = page.data();
  const std::size_t count = std::min(out.size(), static_cast<std::size_t>(kPageBytes));
#ifdef HAYBOP_SHUFFLE_PRESENT
  // Asked once, at the first call. ConvertShuffled is compiled for SSSE3 whatever the rest of the
  // build targets, so it may run only where the processor has it.
  static const bool shuffle = __builtin_cpu_supports("ssse3");
  if (shuffle) {
    ConvertShuffled(source, out.data(), count, colors);
    return;
  }
#endif
  ConvertScalar(source, out.data(), count, colors);
}

}  // namespace haybop

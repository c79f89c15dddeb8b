// The two fonts compiled into the device: 8 x 8 bitmap glyphs (also used by
// the text console) and the stroked triplex outlines. Both cover printable
// ASCII 32..126; the data is generated from assets/fonts at build time.
#pragma once

#include <array>
#include <cstdint>
#include <limits>
#include <span>

namespace haybop {

inline constexpr unsigned char kFirstGlyph = 32;
inline constexpr unsigned char kLastGlyph = 126;
inline constexpr int kGlyphCount = kLastGlyph - kFirstGlyph + 1;

// Eight rows, top first; bit 7 is the leftmost pixel.
using GlyphRows = std::array<std::uint8_t, 8>;

extern const std::array<GlyphRows, kGlyphCount> kBitmapGlyphs;

// The rows of character c; blank for anything outside 32..126.
inline const GlyphRows& BitmapGlyph(unsigned char c) {
  static constexpr GlyphRows kBlank{};
  if (c < kFirstGlyph || c > kLastGlyph) return kBlank;
  return kBitmapGlyphs[c - kFirstGlyph];
}

// Stroked glyphs in font units, x to the right and y downwards. A glyph is a
// run of points joined by lines; a point with x == kPenUp lifts the pen.
struct StrokePoint {
  std::int8_t x;
  std::int8_t y;
};
inline constexpr std::int8_t kPenUp = std::numeric_limits<std::int8_t>::min();

struct StrokeGlyph {
  std::int8_t left;  // the pen stands here; advance is right - left
  std::int8_t right;
  std::uint16_t first;  // index of the first point
  std::uint16_t count;  // points, pen-ups included
};

struct StrokeFont {
  std::int8_t top;       // highest point of any glyph: the top of the cell
  std::int8_t bottom;    // lowest point of any glyph
  std::int8_t capTop;    // top of the capitals
  std::int8_t baseline;  // foot of the capitals
  std::array<StrokeGlyph, kGlyphCount> glyphs;
  std::span<const StrokePoint> points;
};

extern const StrokeFont kTriplexStrokes;

// The stroked glyph of c, or nullptr outside 32..126.
inline const StrokeGlyph* TriplexGlyph(unsigned char c) {
  if (c < kFirstGlyph || c > kLastGlyph) return nullptr;
  return &kTriplexStrokes.glyphs[c - kFirstGlyph];
}

inline std::span<const StrokePoint> TriplexPoints(const StrokeGlyph& glyph) {
  return kTriplexStrokes.points.subspan(glyph.first, glyph.count);
}

}  // namespace haybop

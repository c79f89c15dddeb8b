// Reading the artwork sources (hex-digit sprite grids and the palette list)
// and turning them into the game's picture and palette files.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace haybop::artc {

// A problem in a source file: which line (0: the file as a whole) and what.
struct SourceError {
  std::string file;
  int line = 0;
  std::string what;
  std::string Message() const;
};

// Colour indices, row by row.
struct Grid {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;
};

// Lines starting with '#' are comments. Every other line is one row of the
// grid, one hex digit per pixel; the grid must be exactly width x height.
// Throws SourceError.
Grid ParseGrid(std::string_view text, const std::string& file, int width, int height);

// Sixteen lines "index value", the indices 0 to 15 in order and each value an
// EGA colour value 0..63; '#' starts a comment, blank lines are skipped.
// Throws SourceError.
std::array<std::uint8_t, 16> ParsePalette(std::string_view text, const std::string& file);

// The picture in the planar image format: header w-1, h-1, then per row the
// four plane rows (plane 3 first, leftmost pixel in bit 7, pad bits 0), then
// two zero bytes.
std::vector<std::uint8_t> EncodeImage(const Grid& grid);

// The palette record: count 16, then the sixteen values.
std::vector<std::uint8_t> EncodePalette(const std::array<std::uint8_t, 16>& values);

// Copies a sprite grid into the sheet with its top-left corner at (x, y).
void Place(Grid& sheet, const Grid& sprite, int x, int y);

}  // namespace haybop::artc

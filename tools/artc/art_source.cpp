/*
 * Turns text artwork into bytes: the two parsers check hex grids and palette lists strictly, and
 * the encoders pack the results. A grid goes from ParseGrid through Place, which copies it onto a
 * larger sheet, to EncodeImage; a palette goes straight from ParsePalette to EncodePalette. Both
 * parsers walk the views from SplitLines and throw SourceError at the first fault, so a returned
 * value is complete. Place and the encoders check nothing and rely on pixels holding width times
 * height entries.
 */
#include "art_source.h"

#include <charconv>

namespace haybop::artc {

namespace {

// Splits into lines, dropping a final empty piece and Windows line ends, so
// sources edited anywhere read the same.
std::vector<std::string_view> SplitLines(std::string_view text) {
  // The views point into text, so the caller's buffer must outlive them. "a\n\nb" gives "a", ""
  // and "b"; keeping the empty piece lets callers count pieces as line numbers.
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    // Without a closing newline end is text.size(), so start passes the size and the loop stops.
    start = end + 1;
  }
  return lines;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string Printable(char c) {
  if (c == '\t') return "a tab";
  if (c == ' ') return "a blank";
  // char may be signed, so without the cast byte 0xE9 would be reported as -23 instead of 233.
  if (static_cast<unsigned char>(c) < 32 || static_cast<unsigned char>(c) > 126) {
    return "byte " + std::to_string(static_cast<unsigned char>(c));
  }
  return std::string("'") + c + "'";
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// A whole decimal number, or -1 when the word is not one.
int ParseNumber(std::string_view word) {
  int value = 0;
  auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
  // from_chars stops at the first character it can't use, so "12x" parses as 12 and the end check
  // rejects it. Too large a number comes back as an error code, and "-1" parses but fails the sign
  // check.
  if (ec != std::errc() || end != word.data() + word.size() || value < 0) return -1;
  return value;
}

}  // namespace

std::string SourceError::Message() const {
  std::string message = file;
  if (line > 0) {
    message += ':';
    message += std::to_string(line);
  }
  message += ": ";
  message += what;
  return message;
}

Grid ParseGrid(std::string_view text, const std::string& file, int width, int height) {
  Grid grid{width, height, {}};
  grid.pixels.reserve(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  int rows = 0;
  int lineNumber = 0;
  for (std::string_view line : SplitLines(text)) {
    ++lineNumber;
    // The line is already counted, so comments move the reported line numbers but not the row
    // count. A blank line is not skipped: it is treated as a row of 0 pixels.
    if (!line.empty() && line.front() == '#') continue;
    if (rows == height) {
      throw SourceError{file, lineNumber,
                        "more than " + std::to_string(height) + " rows of pixels"};
    }
    // Digits are checked before the length, so "01 " in a grid 3 wide names the blank in column 3,
    // and a stray character is reported ahead of a wrong pixel count.
    for (std::size_t i = 0; i < line.size(); ++i) {
      const int value = HexValue(line[i]);
      if (value < 0) {
        throw SourceError{file, lineNumber,
                          "column " + std::to_string(i + 1) + ": " + Printable(line[i]) +
                              " is not a hex digit (colour 0-f)"};
      }
    }
    if (line.size() != static_cast<std::size_t>(width)) {
      throw SourceError{
          file, lineNumber,
          "expected " + std::to_string(width) + " pixels, found " + std::to_string(line.size())};
    }
    // HexValue can't give -1 here, since the loop above has passed the whole line.
    for (char c : line) grid.pixels.push_back(static_cast<std::uint8_t>(HexValue(c)));
    ++rows;
  }
  if (rows != height) {
    throw SourceError{
        file, 0,
        "expected " + std::to_string(height) + " rows of pixels, found " + std::to_string(rows)};
  }
  return grid;
}

std::array<std::uint8_t, 16> ParsePalette(std::string_view text, const std::string& file) {
  std::array<std::uint8_t, 16> values{};
  int next = 0;
  int lineNumber = 0;
  for (std::string_view line : SplitLines(text)) {
    ++lineNumber;
    // Cutting at '#' before trimming lets a comment follow a value: "3 12  # c" is left as "3 12".
    if (const std::size_t hash = line.find('#'); hash != std::string_view::npos) {
      line = line.substr(0, hash);
    }
    line = Trim(line);
    if (line.empty()) continue;
    const std::size_t gap = line.find_first_of(" \t");
    if (gap == std::string_view::npos) {
      throw SourceError{file, lineNumber, "expected \"index value\", found one word"};
    }
    const std::string_view indexWord = line.substr(0, gap);
    const std::string_view valueWord = Trim(line.substr(gap));
    if (valueWord.find_first_of(" \t") != std::string_view::npos) {
      throw SourceError{file, lineNumber, "expected \"index value\", found more words"};
    }
    const int index = ParseNumber(indexWord);
    // Tested before the index comparison, so a seventeenth entry is reported as one too many and
    // not as a wrong index.
    if (next == 16) {
      throw SourceError{file, lineNumber, "more than 16 colours"};
    }
    // next is never negative, so the -1 that ParseNumber gives for a word that is no number fails
    // here too.
    if (index != next) {
      throw SourceError{file, lineNumber,
                        "expected colour index " + std::to_string(next) + ", found \"" +
                            std::string(indexWord) + "\""};
    }
    const int value = ParseNumber(valueWord);
    if (value < 0 || value > 63) {
      throw SourceError{
          file, lineNumber,
          "\"" + std::string(valueWord) + "\" is not an EGA colour value (a whole number 0-63)"};
    }
    values[static_cast<std::size_t>(next++)] = static_cast<std::uint8_t>(value);
  }
  if (next != 16) {
    throw SourceError{file, 0, "expected 16 colours, found " + std::to_string(next)};
  }
  return values;
}

std::vector<std::uint8_t> EncodeImage(const Grid& grid) {
  // Rounds up to whole bytes: 450 pixels need 57, the last holding 2 pixels and 6 pad bits.
  const int rowBytes = (grid.width + 7) / 8;
  std::vector<std::uint8_t> out;
  out.reserve(4 + 4 * static_cast<std::size_t>(rowBytes) * static_cast<std::size_t>(grid.height) +
              2);
  // Low byte first: 449 is 0x01c1 and goes out as c1 01.
  auto word = [&out](int v) {
    out.push_back(static_cast<std::uint8_t>(v & 0xff));
    out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xff));
  };
  word(grid.width - 1);
  word(grid.height - 1);
  for (int y = 0; y < grid.height; ++y) {
    const std::uint8_t* row = grid.pixels.data() + static_cast<std::size_t>(y) * grid.width;
    for (int plane = 3; plane >= 0; --plane) {
      for (int b = 0; b < rowBytes; ++b) {
        unsigned byte = 0;
        for (int bit = 0; bit < 8; ++bit) {
          const int x = b * 8 + bit;
          // The width test comes first and keeps row[x] from running on into the next row. Within
          // a byte, pixel 0 maps to 0x80 and pixel 7 to 0x01.
          if (x < grid.width && ((row[x] >> plane) & 1) != 0) byte |= 0x80u >> bit;
        }
        out.push_back(static_cast<std::uint8_t>(byte));
      }
    }
  }
  word(0);
  return out;
}

std::vector<std::uint8_t> EncodePalette(const std::array<std::uint8_t, 16>& values) {
  // Built in one go: GCC 12 misreads an insert into a one-byte vector as an overflow.
  std::vector<std::uint8_t> out(1 + values.size());
  out[0] = 16;
  std::copy(values.begin(), values.end(), out.begin() + 1);
  return out;
}

void Place(Grid& sheet, const Grid& sprite, int x, int y) {
  for (int row = 0; row < sprite.height; ++row) {
    for (int col = 0; col < sprite.width; ++col) {
      // Each index uses its own grid's width. The sprite must fit wholly inside the sheet, as
      // nothing is clipped, and pixels are copied whatever their colour, so no index counts as
      // transparent.
      sheet.pixels[static_cast<std::size_t>(y + row) * sheet.width + (x + col)] =
          sprite.pixels[static_cast<std::size_t>(row) * sprite.width + col];
    }
  }
}

}  // namespace haybop::artc

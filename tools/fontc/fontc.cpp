// Font converter: turns our 8 x 8 glyph grid and the Hershey Roman Triplex
// font file into C++ tables for the device library (see src/device/fonts.h).
//
//   haybop_fontc <glyphs8x8.txt> <rowmant.jhf> <out.cpp>
//
// Any fault in the inputs stops the build with the file and line at fault.
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Tables are indexed by code - kFirst: the space is entry 0, 'H' (72) is entry 40 and '~' (126) is
// entry 94.
constexpr int kFirst = 32;
constexpr int kLast = 126;
constexpr int kCount = kLast - kFirst + 1;
// Where a record's extents are plainly wrong we give the strokes the
// spacing the font uses around its capitals.
constexpr int kSideBearing = 2;

[[noreturn]] void Fail(const std::string& file, int line, const std::string& what) {
  std::cerr << file;
  if (line > 0) std::cerr << ':' << line;
  std::cerr << ": " << what << '\n';
  std::exit(1);
}

std::vector<std::string> ReadLines(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) Fail(path, 0, "cannot be read");
  std::vector<std::string> lines;
  std::string line;
  while (std::getline(in, line)) {
    // A '\r' left in place would make an 8-character glyph row 9 long and fail its size check.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

using Rows = std::array<unsigned, 8>;

// Glyphs may come in any order, since each header names its code; seen catches doubles and gaps.
// Zero rows can't serve as the mark for a missing glyph, because a blank one is a proper drawing.
std::array<Rows, kCount> ReadBitmap(const std::string& path) {
  const std::vector<std::string> lines = ReadLines(path);
  std::array<Rows, kCount> glyphs{};
  std::array<bool, kCount> seen{};
  // The inner loop moves i too: after a glyph it stands on the eighth row, and ++i goes on to the
  // line after it.
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    const int lineNo = static_cast<int>(i) + 1;
    // Such lines are skipped only between glyphs; among the 8 rows they fail the row check.
    if (line.empty() || line[0] == ';') continue;
    if (line.rfind("char ", 0) != 0) Fail(path, lineNo, "expected \"char <code> ...\"");
    std::istringstream header(line.substr(5));
    int code = -1;
    // Only the number is read from the header, and the rest of that line is ignored.
    if (!(header >> code) || code < kFirst || code > kLast)
      Fail(path, lineNo, "character code must be 32..126");
    if (seen[code - kFirst])
      Fail(path, lineNo, "character " + std::to_string(code) + " drawn twice");
    seen[code - kFirst] = true;
    Rows& rows = glyphs[code - kFirst];
    for (int r = 0; r < 8; ++r) {
      ++i;
      if (i >= lines.size()) Fail(path, lineNo, "glyph ends before its 8 rows");
      const std::string& row = lines[i];
      if (row.size() != 8 || row.find_first_not_of("#.") != std::string::npos)
        Fail(path, static_cast<int>(i) + 1, "a row is 8 characters of '#' and '.'");
      unsigned bits = 0;
      // The leftmost character ends up in bit 7: "..##...." becomes 0x30.
      for (char c : row) bits = (bits << 1) | (c == '#' ? 1u : 0u);
      rows[r] = bits;
    }
  }
  for (int c = 0; c < kCount; ++c)
    if (!seen[c]) Fail(path, 0, "character " + std::to_string(c + kFirst) + " is missing");
  return glyphs;
}

// One step of a stroke. With penUp set, x and y carry no position and the next point begins a new
// stroke.
struct Point {
  int x;
  int y;
  bool penUp;
};

// left and right are the extents used for spacing and can differ from the bounds of the strokes. A
// glyph without points is blank.
struct Glyph {
  int left = 0;
  int right = 0;
  std::vector<Point> points;
};

// A record: 5 characters of glyph number, 3 of pair count, then the pairs
// (the first is the left and right extent, " R" lifts the pen), wrapping
// onto further lines until the count is used up.
std::vector<Glyph> ReadHershey(const std::string& path) {
  const std::vector<std::string> lines = ReadLines(path);
  std::vector<Glyph> glyphs;
  std::size_t i = 0;
  while (i < lines.size()) {
    if (lines[i].find_first_not_of(' ') == std::string::npos) {
      ++i;
      continue;
    }
    // Taken from the header, so a fault in a continuation line is also reported at the record's
    // first line.
    const int lineNo = static_cast<int>(i) + 1;
    const std::string& head = lines[i];
    if (head.size() < 8) Fail(path, lineNo, "record header is cut short");
    int count = 0;
    try {
      // stoi skips leading blanks, so "  9" gives 9. It throws when there is no number, and Fail
      // then exits from inside the handler.
      count = std::stoi(head.substr(5, 3));
    } catch (...) {
      Fail(path, lineNo, "pair count is not a number");
    }
    if (count < 1) Fail(path, lineNo, "a record needs at least its extent pair");
    std::string pairs = head.substr(8);
    // A count of 40 needs 80 characters. Continuation lines are joined on without a separator, so
    // the pairs run straight across the break.
    while (pairs.size() < 2 * static_cast<std::size_t>(count)) {
      ++i;
      if (i >= lines.size()) Fail(path, lineNo, "record ends before its pair count");
      pairs += lines[i];
    }
    // Blanks after the last pair are allowed; anything else means the count and the data disagree.
    if (pairs.find_first_not_of(' ', 2 * static_cast<std::size_t>(count)) != std::string::npos)
      Fail(path, lineNo, "more pairs than the count says");
    ++i;

    Glyph glyph;
    for (int p = 0; p < count; ++p) {
      const char a = pairs[2 * p];
      const char b = pairs[2 * p + 1];
      // Bounds each coordinate to -50..44 once 'R' is taken off.
      if (a < ' ' || a > '~' || b < ' ' || b > '~') Fail(path, lineNo, "coordinate out of range");
      if (p == 0) {
        // Numbers are stored as characters with 'R' for 0: 'H' is -10 and 'Z' is 8. The first pair
        // is handled ahead of the pen-up test because it holds extents, not a point.
        glyph.left = a - 'R';
        glyph.right = b - 'R';
      } else if (a == ' ' && b == 'R') {
        glyph.points.push_back({0, 0, true});
      } else {
        glyph.points.push_back({a - 'R', b - 'R', false});
      }
    }
    // Leading, trailing and doubled pen-ups carry nothing.
    std::vector<Point> tidy;
    for (const Point& point : glyph.points) {
      // up, A, up, up, B, up becomes A, up, B, up here, and the pop below removes the last one.
      if (point.penUp && (tidy.empty() || tidy.back().penUp)) continue;
      tidy.push_back(point);
    }
    // One pop is enough, because the loop lets no two pen-ups stand side by side.
    if (!tidy.empty() && tidy.back().penUp) tidy.pop_back();
    glyph.points = tidy;

    // Starting from the extents means a glyph without strokes can't set off the correction below.
    int minX = glyph.left, maxX = glyph.right;
    for (const Point& point : glyph.points) {
      if (point.penUp) continue;
      minX = std::min(minX, point.x);
      maxX = std::max(maxX, point.x);
    }
    // True only if a drawn point lies outside, so inkMin and inkMax are sure to get real values.
    // With extents -5..5 and strokes from -8 to 8 the new extents are -10 and 10.
    if (minX < glyph.left || maxX > glyph.right) {
      // The record's extents don't hold its own strokes (the capital J has
      // none at all): space it like its neighbours.
      int inkMin = 127, inkMax = -128;
      for (const Point& point : glyph.points) {
        if (point.penUp) continue;
        inkMin = std::min(inkMin, point.x);
        inkMax = std::max(inkMax, point.x);
      }
      glyph.left = inkMin - kSideBearing;
      glyph.right = inkMax + kSideBearing;
    }
    glyphs.push_back(std::move(glyph));
  }
  // The file holds the printable characters in order from the space.
  if (glyphs.size() < static_cast<std::size_t>(kCount))
    Fail(path, 0, "fewer records than the 95 printable characters");
  // Drops any records past the 95th.
  glyphs.resize(kCount);
  // A glyph's code comes only from its position, so this catches a file whose records don't begin
  // at the space.
  if (!glyphs[0].points.empty()) Fail(path, 0, "the first record should be the blank space");
  return glyphs;
}

// Text for a // comment at the end of a generated line. A bare backslash there would join the next
// line to the comment and lose a table entry.
std::string Describe(int code) {
  if (code == '\\') return "backslash";
  if (code == ' ') return "space";
  return std::string(1, static_cast<char>(code));
}

// Builds the whole text in memory, so a table that is too large fails before the old output is
// truncated. The points of all glyphs share one array, in which each glyph is found by its start
// and count.
void WriteSource(const std::string& path, const std::array<Rows, kCount>& bitmap,
                 const std::vector<Glyph>& strokes) {
  std::ostringstream out;
  out << "// Generated by haybop_fontc from assets/fonts; edit the sources there.\n"
      << "#include \"device/fonts.h\"\n\nnamespace haybop {\n\n"
      << "const std::array<GlyphRows, kGlyphCount> kBitmapGlyphs = {{\n";
  char hex[8];
  for (int c = 0; c < kCount; ++c) {
    out << "    {{";
    for (int r = 0; r < 8; ++r) {
      std::snprintf(hex, sizeof hex, "0x%02X", bitmap[c][r]);
      out << (r ? ", " : "") << hex;
    }
    out << "}},  // " << c + kFirst << ' ' << Describe(c + kFirst) << '\n';
  }
  out << "}};\n\nnamespace {\n\nconstexpr StrokePoint kTriplexPoints[] = {\n";

  // Both start at 0, so the vertical range includes y = 0 whatever the strokes cover.
  int top = 0, bottom = 0;
  std::vector<int> first;
  int next = 0;
  for (int c = 0; c < kCount; ++c) {
    // Recorded before the check for blanks, so each code has a start. The space gets start 0 with
    // 0 points, and '!' starts at 0 as well.
    first.push_back(next);
    if (strokes[c].points.empty()) continue;
    out << "    ";
    for (const Point& point : strokes[c].points) {
      if (point.penUp) {
        out << "{kPenUp, 0}, ";
      } else {
        out << '{' << point.x << ", " << point.y << "}, ";
        top = std::min(top, point.y);
        bottom = std::max(bottom, point.y);
      }
    }
    out << " // " << c + kFirst << ' ' << Describe(c + kFirst) << '\n';
    // Pen-ups are counted too, since each takes up an entry in the table.
    next += static_cast<int>(strokes[c].points.size());
  }
  if (next > 65535) Fail(path, 0, "too many stroke points for the table");

  // The H alone sets the capital height and the baseline. y grows downwards, so its smallest y is
  // the top.
  int capTop = 127, baseline = -128;
  for (const Point& point : strokes['H' - kFirst].points) {
    if (point.penUp) continue;
    capTop = std::min(capTop, point.y);
    baseline = std::max(baseline, point.y);
  }

  // StrokeFont is filled by position, so the order of these values must match its declaration.
  out << "};\n\n}  // namespace\n\n"
      << "const StrokeFont kTriplexStrokes = {\n"
      << "    " << top << ", " << bottom << ", " << capTop << ", " << baseline << ",\n"
      << "    {{\n";
  for (int c = 0; c < kCount; ++c) {
    out << "        {" << strokes[c].left << ", " << strokes[c].right << ", " << first[c] << ", "
        << strokes[c].points.size() << "},  // " << c + kFirst << ' ' << Describe(c + kFirst)
        << '\n';
  }
  out << "    }},\n    kTriplexPoints,\n};\n\n}  // namespace haybop\n";

  const std::string text = out.str();
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file << text;
  if (!file) Fail(path, 0, "cannot be written");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: haybop_fontc <glyphs8x8.txt> <rowmant.jhf> <out.cpp>\n";
    return 2;
  }
  // Both inputs are read and checked before the output is opened, so a fault in either leaves an
  // existing output file as it was.
  const auto bitmap = ReadBitmap(argv[1]);
  const auto strokes = ReadHershey(argv[2]);
  WriteSource(argv[3], bitmap, strokes);
  return 0;
}

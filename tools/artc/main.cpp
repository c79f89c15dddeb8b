// artc: compiles the artwork sources into FARM.SHP, FARM.PAL and a C++ file
// that embeds both, so the game can stand in for missing or damaged files.
//
//   artc <assets dir> <output dir> <generated .cpp>
//
// Reads <assets dir>/palette.txt and one grid per sprite from
// <assets dir>/sprites/. Any fault in a source stops it with the file, the
// line and what is wrong, and a non-zero status, which fails the build.
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "art_source.h"
#include "artwork/sprites.h"
#include "farm/colors.h"

namespace {

using haybop::artc::Grid;
using haybop::artc::SourceError;

// The rectangles in kSpriteRects must lie inside this sheet, since Place does not clip.
constexpr int kSheetWidth = 450;
constexpr int kSheetHeight = 150;

// The source file of each sprite, in SpriteId order.
constexpr std::array<const char*, haybop::kSpriteCount> kSpriteFiles = {
    "barn_dan.txt",           "barn_stan.txt",         "face_dan.txt",       "face_dan_lost.txt",
    "face_dan_won.txt",       "face_stan.txt",         "face_stan_lost.txt", "face_stan_won.txt",
    "face_dan_aiming.txt",    "face_dan_own_goal.txt", "face_dan_gloat.txt", "face_stan_aiming.txt",
    "face_stan_own_goal.txt", "face_stan_gloat.txt",   "cow_east.txt",       "cow_west.txt"};

std::string ReadText(const std::filesystem::path& path) {
  // Binary mode keeps the bytes as they are; a '\r' at a line's end is dropped later, when the
  // parsers split the text.
  std::ifstream in(path, std::ios::binary);
  if (!in) throw SourceError{path.string(), 0, "cannot be read"};
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void WriteBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  // Closing flushes what is still buffered, so a full disk shows up in the check below. A stream
  // keeps its failed state, so that one check also covers a failed open or write.
  out.close();
  if (!out) throw SourceError{path.string(), 0, "cannot be written"};
}

// bytes must not be empty, as C++ has no arrays of size 0. Both vectors passed in meet this: a
// picture has at least its header and trailer, a palette its count.
void AppendArray(std::ostringstream& out, const char* name,
                 const std::vector<std::uint8_t>& bytes) {
  out << "constexpr std::uint8_t " << name << "[" << bytes.size() << "] = {";
  // " 0xff," is 6 characters plus the terminator, so 8 is enough.
  char hex[8];
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (i % 16 == 0) out << "\n   ";
    std::snprintf(hex, sizeof hex, " 0x%02x,", bytes[i]);
    out << hex;
  }
  out << "\n};\n";
}

// The names given to AppendArray must match those in the two functions written at the end. The
// generated arrays have static storage, so the spans handed out stay valid for the whole run of
// the program.
std::string EmbeddingSource(const std::vector<std::uint8_t>& picture,
                            const std::vector<std::uint8_t>& palette) {
  std::ostringstream out;
  out << "// Written by artc from the artwork sources; edit those instead.\n"
         "#include \"artwork/builtin_art.h\"\n\n"
         "namespace haybop {\n\nnamespace {\n\n";
  AppendArray(out, "kPicture", picture);
  out << "\n";
  AppendArray(out, "kPalette", palette);
  out << "\n}  // namespace\n\n"
         "std::span<const std::uint8_t> BuiltinPicture() { return kPicture; }\n"
         "std::span<const std::uint8_t> BuiltinPalette() { return kPalette; }\n\n"
         "}  // namespace haybop\n";
  return out.str();
}

// All sources are parsed and both files encoded in memory before the first write, so a fault in
// the artwork leaves earlier outputs as they were. A failed write can leave some outputs new and
// others old.
int Run(const std::filesystem::path& assets, const std::filesystem::path& outDir,
        const std::filesystem::path& cppPath) {
  const std::filesystem::path palettePath = assets / "palette.txt";
  const auto colours = haybop::artc::ParsePalette(ReadText(palettePath), palettePath.string());

  // Starts as sky all over, so the parts that no sprite covers have a defined colour.
  Grid sheet{kSheetWidth, kSheetHeight,
             std::vector<std::uint8_t>(static_cast<std::size_t>(kSheetWidth) * kSheetHeight,
                                       static_cast<std::uint8_t>(haybop::kSkyColor))};
  // id indexes both kSpriteRects and kSpriteFiles, so the two must keep the same order, or a grid
  // would be checked against another sprite's size and placed in its spot.
  for (int id = 0; id < haybop::kSpriteCount; ++id) {
    const haybop::SpriteRect& r = haybop::kSpriteRects[static_cast<std::size_t>(id)];
    const std::filesystem::path path =
        assets / "sprites" / kSpriteFiles[static_cast<std::size_t>(id)];
    // The corners are inclusive, hence the + 1: columns 10 to 19 are 10 pixels. The temporary text
    // lives until ParseGrid returns, and the Grid keeps no view into it.
    const Grid sprite =
        haybop::artc::ParseGrid(ReadText(path), path.string(), r.x2 - r.x1 + 1, r.y2 - r.y1 + 1);
    haybop::artc::Place(sheet, sprite, r.x1, r.y1);
  }

  const auto picture = haybop::artc::EncodeImage(sheet);
  const auto palette = haybop::artc::EncodePalette(colours);
  // An existing folder is fine; a failure throws a filesystem_error, which main catches as a
  // std::exception.
  std::filesystem::create_directories(outDir);
  WriteBytes(outDir / "FARM.SHP", picture);
  WriteBytes(outDir / "FARM.PAL", palette);
  // Uses the same two vectors as the files above, so the embedded art and the files hold the same
  // bytes.
  const std::string cpp = EmbeddingSource(picture, palette);
  WriteBytes(cppPath, std::vector<std::uint8_t>(cpp.begin(), cpp.end()));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: artc <assets dir> <output dir> <generated .cpp>\n";
    return 2;
  }
  // SourceError does not derive from std::exception, so it needs a handler of its own. Both
  // handlers lead to status 1, while 2 stands for wrong arguments.
  try {
    return Run(argv[1], argv[2], argv[3]);
  } catch (const SourceError& e) {
    std::cerr << "artc: " << e.Message() << "\n";
  } catch (const std::exception& e) {
    std::cerr << "artc: " << e.what() << "\n";
  }
  return 1;
}

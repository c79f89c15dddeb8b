// Arbitrary FARM.SHP and FARM.PAL files (missing, short, long, damaged, or
// folders in their place) loaded as at start-up: no crash, nothing drawn on
// the shown page, a palette of EGA values, every sprite of its full size, and
// the built-in art wherever a file cannot be used.
//
// Input layout: byte 0 flags (bit 0 picture present, bit 1 palette present,
// bit 2 picture is a folder, bit 3 palette is a folder); bytes 1-2 the
// picture's length, little-endian; byte 3 the palette's length. The palette
// is the next bytes; the picture is the rest, repeated to its length, so a
// small input can still make a whole 34,206-byte picture.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <span>
#include <streambuf>
#include <string>
#include <vector>

#include "artwork/artwork.h"
#include "artwork/sprites.h"
#include "device/graph.h"
#include "device/image.h"
#include "device/virtual/virtual_platform.h"

namespace {

namespace fs = std::filesystem;
using haybop::kSpriteCount;

constexpr std::size_t kPictureBytes = 34'206;
constexpr std::size_t kPaletteBytes = 17;

// The fallback notes on standard error would drown the fuzzer's own log.
class NullBuffer : public std::streambuf {
 protected:
  int overflow(int ch) override { return ch; }
};

void Check(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "artwork_fuzz: %s\n", what);
  std::abort();
}

// Each input is loaded in a folder of its own, made and removed around it,
// so nothing is left behind however the fuzzer ends; the fuzzer is back in
// its own folder between inputs, where it writes its corpus by relative paths.
class InWorkDir {
 public:
  InWorkDir() : home_(fs::current_path()) {
    std::string pattern = (fs::temp_directory_path() / "haybop-artwork-fuzz-XXXXXX").string();
    Check(mkdtemp(pattern.data()) != nullptr, "cannot make a temporary folder");
    dir_ = pattern;
    fs::current_path(dir_);
  }
  ~InWorkDir() {
    std::error_code ignored;
    fs::current_path(home_, ignored);
    fs::remove_all(dir_, ignored);
  }
  InWorkDir(const InWorkDir&) = delete;
  InWorkDir& operator=(const InWorkDir&) = delete;

 private:
  fs::path home_;
  fs::path dir_;
};

void Place(const char* name, bool present, bool folder, std::span<const std::uint8_t> bytes) {
  std::error_code ignored;
  fs::remove_all(name, ignored);
  if (!present) return;
  if (folder) {
    fs::create_directory(name);
    return;
  }
  std::ofstream out(name, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  Check(static_cast<bool>(out), "cannot write an artwork file");
}

struct Loaded {
  std::array<std::vector<std::uint8_t>, kSpriteCount> sprites;
  std::array<std::uint8_t, haybop::kColorCount> palette{};
};

Loaded Snapshot() {
  Loaded l;
  for (std::size_t i = 0; i < l.sprites.size(); ++i) {
    const auto bytes = haybop::Sprites[i].Bytes();
    l.sprites[i].assign(bytes.begin(), bytes.end());
  }
  l.palette = haybop::InstalledPlatform().GetScreen().palette;
  return l;
}

// What the game shows with neither file there: the built-in art.
const Loaded& Builtin() {
  static const Loaded builtin = [] {
    const InWorkDir here;
    Place(haybop::kArtworkPictureFile, false, false, {});
    Place(haybop::kArtworkPaletteFile, false, false, {});
    haybop::LoadArtwork();
    return Snapshot();
  }();
  return builtin;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static haybop::ScopedVirtualPlatform vp;
  static NullBuffer null;
  static const bool ready = [] {
    std::cerr.rdbuf(&null);
    Builtin();
    return true;
  }();
  (void)ready;
  if (size < 4) return 0;

  const std::uint8_t flags = data[0];
  const std::size_t pictureLength = static_cast<std::size_t>(data[1] | (data[2] << 8));
  const std::size_t rest = size - 4;
  const std::size_t paletteLength = std::min<std::size_t>(data[3], rest);
  const std::span<const std::uint8_t> palette(data + 4, paletteLength);
  const std::span<const std::uint8_t> pattern(data + 4 + paletteLength, rest - paletteLength);
  std::vector<std::uint8_t> picture(pictureLength, 0);
  if (!pattern.empty()) {
    for (std::size_t i = 0; i < picture.size(); ++i) picture[i] = pattern[i % pattern.size()];
  }

  const bool pictureFile = (flags & 1) != 0 && (flags & 4) == 0;
  const bool paletteFile = (flags & 2) != 0 && (flags & 8) == 0;
  {
    const InWorkDir here;
    Place(haybop::kArtworkPictureFile, (flags & 1) != 0, (flags & 4) != 0, picture);
    Place(haybop::kArtworkPaletteFile, (flags & 2) != 0, (flags & 8) != 0, palette);
    haybop::LoadArtwork();
  }

  const haybop::Screen& screen = vp->GetScreen();
  const Loaded now = Snapshot();
  Check(screen.activePage == 0, "page 0 is not in use after loading");
  static const haybop::Page blank{};
  Check(screen.pages[0] == blank, "something was drawn on the shown page");
  Check(std::all_of(now.palette.begin(), now.palette.end(), [](std::uint8_t c) { return c < 64; }),
        "a palette entry is no EGA colour value");
  for (std::size_t i = 0; i < now.sprites.size(); ++i) {
    const haybop::SpriteRect& r = haybop::kSpriteRects[i];
    const auto header = haybop::ReadImageHeader(now.sprites[i]);
    Check(header && header->width == r.x2 - r.x1 + 1 && header->height == r.y2 - r.y1 + 1,
          "a sprite is not the size of its rectangle");
  }

  const bool pictureUsable = pictureFile && picture.size() >= kPictureBytes && picture[0] == 0xC1 &&
                             picture[1] == 0x01 && picture[2] == 0x95 && picture[3] == 0x00;
  if (!pictureUsable)
    Check(now.sprites == Builtin().sprites, "an unusable picture was not replaced");
  if (!(paletteFile && palette.size() >= kPaletteBytes)) {
    Check(now.palette == Builtin().palette, "an unusable palette was not replaced");
  }
  return 0;
}

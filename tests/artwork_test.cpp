// Loading FARM.SHP and FARM.PAL, the built-in copies that stand in for bad
// files, and the sprite table cut from the picture.
#include "artwork/artwork.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "artwork/builtin_art.h"
#include "artwork/sprites.h"
#include "device/graph.h"
#include "device/palette.h"
#include "device/virtual/virtual_platform.h"
#include "farm/colors.h"
#include "farm/geometry.h"

namespace haybop {
namespace {

namespace fs = std::filesystem;

// Writes good and damaged art files into a scratch directory, runs the loader there, and compares
// the virtual screen, the sprites' bytes and the text on standard error with what those files
// should give. Encode and Decode translate between one byte per pixel and the planar form, so the
// same expected pixels serve for the screen and for cut sprites. The files must be in place before
// Load, because the loader finds them by relative name in the current directory, which the fixture
// changes. The derived suites each vary one thing: the palette record, how a file is bad, or which
// folder holds it. The BuiltinArt tests read the built-in bytes directly and need no fixture.
constexpr int kSheetW = 450;
constexpr int kSheetH = 150;
// A row of 450 pixels takes 57 bytes a plane, so four planes of 150 rows make 34200 bytes; the
// 4-byte header and the 2 bytes after the pixels bring it to 34206.
constexpr std::size_t kSheetBytes = 34206;

using Pixels = std::vector<std::uint8_t>;  // row by row

// The planar format written out by hand, so the loader is checked against
// the format itself and not against the device's own encoder.
std::vector<std::uint8_t> Encode(const Pixels& pixels, int w, int h) {
  // Rounded up to whole bytes: 450 pixels need 57 bytes, and the last 6 bits of the row stay 0.
  const int rowBytes = (w + 7) / 8;
  // Width and height are stored less one, low byte first: 450 becomes 449, the bytes 0xc1 0x01.
  std::vector<std::uint8_t> out = {
      static_cast<std::uint8_t>((w - 1) & 0xff), static_cast<std::uint8_t>((w - 1) >> 8),
      static_cast<std::uint8_t>((h - 1) & 0xff), static_cast<std::uint8_t>((h - 1) >> 8)};
  for (int y = 0; y < h; ++y) {
    // The four planes of a row lie one after another, the highest colour bit first. Decode relies
    // on the same order when it works out its offsets.
    for (int plane = 3; plane >= 0; --plane) {
      for (int b = 0; b < rowBytes; ++b) {
        std::uint8_t byte = 0;
        // The second condition stops at the row's true width, so a row that is not a multiple of 8
        // does not take pixels from the row below.
        for (int bit = 0; bit < 8 && b * 8 + bit < w; ++bit) {
          if ((pixels[static_cast<std::size_t>(y * w + b * 8 + bit)] >> plane) & 1) {
            // The leftmost pixel of each eight goes into the highest bit.
            byte = static_cast<std::uint8_t>(byte | (0x80 >> bit));
          }
        }
        out.push_back(byte);
      }
    }
  }
  // Two zero bytes close the image. Decode skips them, but the size checks count them.
  out.push_back(0);
  out.push_back(0);
  return out;
}

// Inverse of Encode; hands the size back through w and h. It trusts the header and does not check
// that enough bytes follow, so callers pass whole images.
Pixels Decode(std::span<const std::uint8_t> bytes, int& w, int& h) {
  w = (bytes[0] | bytes[1] << 8) + 1;
  h = (bytes[2] | bytes[3] << 8) + 1;
  const int rowBytes = (w + 7) / 8;
  Pixels pixels(static_cast<std::size_t>(w * h));
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      int colour = 0;
      for (int plane = 3; plane >= 0; --plane) {
        // Offset of the plane's byte for this pixel. With 57-byte rows, x = 10, y = 1, plane 3
        // gives 4 + 4 * 57 + 1 = 233, and the pixel is bit 5 of that byte.
        const std::uint8_t byte =
            bytes[static_cast<std::size_t>(4 + (y * 4 + (3 - plane)) * rowBytes + x / 8)];
        if ((byte >> (7 - x % 8)) & 1) colour |= 1 << plane;
      }
      pixels[static_cast<std::size_t>(y * w + x)] = static_cast<std::uint8_t>(colour);
    }
  }
  return pixels;
}

// A scrambled sheet: no cell, and no shifted copy of a cell, looks like any
// other, so a sprite cut from a wrong rectangle cannot pass.
Pixels SyntheticSheet() {
  Pixels pixels(static_cast<std::size_t>(kSheetW * kSheetH));
  // The fixed start value makes every run draw the same sheet, so a failure can be repeated.
  std::uint32_t state = 12345;
  for (auto& p : pixels) {
    // The unsigned product wraps at 32 bits by definition. The colour is taken from bits 16 to 19
    // because the low bits of such a generator repeat after a few steps.
    state = state * 1103515245u + 12345u;
    p = static_cast<std::uint8_t>((state >> 16) & 15);
  }
  return pixels;
}

Pixels BuiltinSheet() {
  int w = 0, h = 0;
  Pixels pixels = Decode(BuiltinPicture(), w, h);
  // EXPECT and not ASSERT: a fatal assertion returns without a value, which a function returning
  // Pixels cannot do.
  EXPECT_EQ(w, kSheetW);
  EXPECT_EQ(h, kSheetH);
  return pixels;
}

// Lays out a palette record: the count, then sixteen signed entries as raw bytes, so -1 is written
// as 0xff.
std::array<std::uint8_t, 17> PaletteBytes(std::uint8_t count,
                                          const std::array<std::int8_t, 16>& entries) {
  std::array<std::uint8_t, 17> bytes{count};
  for (std::size_t i = 0; i < 16; ++i) bytes[i + 1] = static_cast<std::uint8_t>(entries[i]);
  return bytes;
}

// Sixteen rising entries from `first`: 30 gives 30 to 45. Above 112 the last ones would no longer
// fit a signed byte.
std::array<std::int8_t, 16> Entries(std::int8_t first) {
  std::array<std::int8_t, 16> entries{};
  for (std::size_t i = 0; i < 16; ++i) entries[i] = static_cast<std::int8_t>(first + i);
  return entries;
}

// Each test runs in a fresh, empty directory of its own.
class ArtworkTest : public testing::Test {
 protected:
  void SetUp() override {
    oldCwd_ = fs::current_path();
    // Names of parameterised tests contain a slash, as in IsReplacedByTheBuiltInPicture/Missing.
    // It is replaced so that the name makes one directory and not two nested ones.
    std::string name = testing::UnitTest::GetInstance()->current_test_info()->name();
    for (char& c : name) {
      if (c == '/') c = '_';
    }
    // The process id keeps test programs running side by side out of each other's directories.
    dir_ =
        fs::temp_directory_path() / ("haybop_artwork_" + std::to_string(::getpid()) + "_" + name);
    // Clears what an interrupted run with the same process id may have left, since several tests
    // depend on a file being absent.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    fs::current_path(dir_);
  }
  void TearDown() override {
    // Leave the directory before removing it, so the process is not left standing in a deleted
    // one.
    fs::current_path(oldCwd_);
    std::error_code ignored;
    // MakeUnreadable takes all permissions away; they are given back before the removal. Many
    // tests have no such file, and the error_code form keeps that from throwing.
    fs::permissions(dir_ / kArtworkPictureFile, fs::perms::owner_all, ignored);
    fs::permissions(dir_ / kArtworkPaletteFile, fs::perms::owner_all, ignored);
    fs::remove_all(dir_, ignored);
  }

  // Static, so that the lambda in the lookup test can call it without capturing the fixture. An
  // existing file is replaced whole.
  static void Write(const char* name, std::span<const std::uint8_t> bytes) {
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
  }

  // Runs LoadArtwork and returns what it wrote to standard error.
  static std::string Load() {
    // The capture is global and cannot be nested, so each start is paired with the fetch below,
    // and everything written between them is returned.
    testing::internal::CaptureStderr();
    LoadArtwork();
    return testing::internal::GetCapturedStderr();
  }

  // Pages are stored row by row at the screen's width, unlike a sheet, whose rows are kSheetW
  // long.
  static std::uint8_t PagePixel(int page, int x, int y) {
    return ActiveScreen()
        .pages[static_cast<std::size_t>(page)][static_cast<std::size_t>(y * kScreenWidth + x)];
  }

  // The count of pixels of the sheet's area on page 1 that differ from `sheet`.
  static int SheetMismatches(const Pixels& sheet) {
    // Differences are counted rather than asserted one by one: a wrong picture gives one failure
    // with a number, not up to 67500 failures.
    int bad = 0;
    for (int y = 0; y < kSheetH; ++y) {
      for (int x = 0; x < kSheetW; ++x) {
        bad += PagePixel(1, x, y) != sheet[static_cast<std::size_t>(y * kSheetW + x)];
      }
    }
    return bad;
  }

  // gtest builds a new fixture object for each test, so this is constructed anew before every
  // SetUp, and one test's drawing does not carry over to the next.
  ScopedVirtualPlatform vp_;
  fs::path oldCwd_;
  fs::path dir_;
};

TEST_F(ArtworkTest, DrawsThePictureOnPageOneAndReturnsOnPageZero) {
  const Pixels sheet = SyntheticSheet();
  Write(kArtworkPictureFile, Encode(sheet, kSheetW, kSheetH));
  Write(kArtworkPaletteFile, PaletteBytes(16, Entries(1)));
  EXPECT_EQ(Load(), "");
  EXPECT_EQ(ActiveScreen().activePage, 0);
  EXPECT_EQ(SheetMismatches(sheet), 0);
  bool pageZeroBlank = true;
  // Folds the whole page into one bool, so a stray drawing gives a single failure.
  for (std::uint8_t p : ActiveScreen().pages[0]) pageZeroBlank = pageZeroBlank && p == 0;
  EXPECT_TRUE(pageZeroBlank) << "nothing is drawn on the shown page";
}

TEST_F(ArtworkTest, CutsEachSpriteFromExactlyItsRectangle) {
  const Pixels sheet = SyntheticSheet();
  Write(kArtworkPictureFile, Encode(sheet, kSheetW, kSheetH));
  Write(kArtworkPaletteFile, PaletteBytes(16, Entries(1)));
  Load();
  for (int id = 0; id < kSpriteCount; ++id) {
    const SpriteRect& r = kSpriteRects[static_cast<std::size_t>(id)];
    // The corners of a rectangle are both inside it, hence the + 1: columns 0 to 49 are 50 wide.
    const int w = r.x2 - r.x1 + 1, h = r.y2 - r.y1 + 1;
    SCOPED_TRACE("sprite " + std::to_string(id));
    const auto bytes = Sprites[static_cast<std::size_t>(id)].Bytes();
    // A sprite 50 wide has 7 bytes a plane row, so 50 rows take 4 * 7 * 50 + 6 = 1406 bytes.
    // ASSERT, because Decode would read past the end of a short buffer.
    ASSERT_EQ(bytes.size(), w == 50 ? 1406u : 150u);
    int dw = 0, dh = 0;
    const Pixels cut = Decode(bytes, dw, dh);
    ASSERT_EQ(dw, w);
    ASSERT_EQ(dh, h);
    int bad = 0;
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        // The two sides have different row lengths: w in the cut sprite, kSheetW in the sheet.
        bad += cut[static_cast<std::size_t>(y * w + x)] !=
               sheet[static_cast<std::size_t>((r.y1 + y) * kSheetW + r.x1 + x)];
      }
    }
    EXPECT_EQ(bad, 0);
  }
}

TEST_F(ArtworkTest, SpritesAreDrawnPixelForPixelColourZeroIncluded) {
  const Pixels sheet = SyntheticSheet();
  Write(kArtworkPictureFile, Encode(sheet, kSheetW, kSheetH));
  Write(kArtworkPaletteFile, PaletteBytes(16, Entries(1)));
  Load();
  for (int id = 0; id < kSpriteCount; ++id) {
    SCOPED_TRACE("sprite " + std::to_string(id));
    SetFillStyle(SolidFill, kSkyColor);
    // Repainting before each sprite removes the previous one and gives a known colour around and
    // beneath the new one.
    Bar(0, 0, 639, 349);
    const SpriteRect& r = kSpriteRects[static_cast<std::size_t>(id)];
    const int w = r.x2 - r.x1 + 1, h = r.y2 - r.y1 + 1;
    // Far enough from the edges for the one-pixel border checked below to stay on the screen.
    const int at = 100;
    PutSprite(at, at, static_cast<SpriteId>(id));
    int bad = 0, zeros = 0;
    // Runs from -1 to h, and likewise across, to take in a frame one pixel wide around the sprite,
    // where the sky must be untouched.
    for (int y = -1; y <= h; ++y) {
      for (int x = -1; x <= w; ++x) {
        const bool inside = x >= 0 && y >= 0 && x < w && y < h;
        const std::uint8_t expected =
            inside ? sheet[static_cast<std::size_t>((r.y1 + y) * kSheetW + r.x1 + x)] : 1;
        bad += PagePixel(0, at + x, at + y) != expected;
        // If colour 0 were treated as transparent, the sky's 1 would show at these pixels.
        // Counting them proves that the sprite has some to test.
        zeros += inside && expected == 0;
      }
    }
    EXPECT_EQ(bad, 0) << "the sprite, and nothing around it";
    EXPECT_GT(zeros, 0) << "the sheet gives every sprite some colour-0 pixels";
  }
}

TEST_F(ArtworkTest, IgnoresWhateverFollowsTheBytesItReads) {
  const Pixels sheet = SyntheticSheet();
  std::vector<std::uint8_t> picture = Encode(sheet, kSheetW, kSheetH);
  // The extra bytes are 0xff, all four planes set, so they would show as colour 15 if they were
  // drawn.
  picture.insert(picture.end(), 1000, 0xff);
  Write(kArtworkPictureFile, picture);
  const auto record = PaletteBytes(16, Entries(20));
  std::vector<std::uint8_t> palette(record.begin(), record.end());
  // The tail starts like a second record, with a count of 16 and zeros, yet the colours must still
  // be 20 to 35 from the first.
  palette.insert(palette.end(), {16, 0, 0, 0});
  Write(kArtworkPaletteFile, palette);
  EXPECT_EQ(Load(), "");
  EXPECT_EQ(SheetMismatches(sheet), 0);
  for (int i = 0; i < 16; ++i)
    EXPECT_EQ(ActiveScreen().palette[static_cast<std::size_t>(i)], 20 + i);
}

struct PaletteCase {
  const char* name;
  std::uint8_t count;
  std::array<std::int8_t, 16> entries;
  std::array<std::uint8_t, 16> expected;
  // Found by gtest when it prints a parameter; without it a failure would show the struct as raw
  // bytes.
  friend void PrintTo(const PaletteCase& c, std::ostream* os) { *os << c.name; }
};

std::array<std::uint8_t, 16> Defaults() {
  return kDefaultPalette;
}

// Each pair is a colour index and its new value; colours not named keep their start value.
std::array<std::uint8_t, 16> DefaultsWith(std::initializer_list<std::pair<int, int>> changes) {
  auto p = Defaults();
  for (auto [i, v] : changes) p[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v);
  return p;
}

// The palette expected from Entries(first) when all sixteen are applied.
std::array<std::uint8_t, 16> Ramp(int first) {
  std::array<std::uint8_t, 16> p{};
  for (std::size_t i = 0; i < 16; ++i) p[i] = static_cast<std::uint8_t>(first + i);
  return p;
}

class PaletteRules : public ArtworkTest, public testing::WithParamInterface<PaletteCase> {};

// A valid picture is written too, so the empty error text speaks for the palette alone.
TEST_P(PaletteRules, AppliesTheRecordAsItsCountAndEntriesSay) {
  Write(kArtworkPictureFile, BuiltinPicture());
  Write(kArtworkPaletteFile, PaletteBytes(GetParam().count, GetParam().entries));
  EXPECT_EQ(Load(), "");
  EXPECT_EQ(ActiveScreen().palette, GetParam().expected);
}

std::array<std::int8_t, 16> RampWithMinusOneAt5() {
  auto e = Entries(30);
  // Takes the place of 35, so a loader that applied it would change colour 5.
  e[5] = -1;
  return e;
}

std::array<std::uint8_t, 16> RampKeeping5() {
  auto p = Ramp(30);
  // Colour 5 keeps its start value while its neighbours become 34 and 36.
  p[5] = kDefaultPalette[5];
  return p;
}

// Entries whose low six bits differ from the whole value: 64 becomes 0, 78 becomes 14, and 127
// becomes 63, as LowSixBits expects.
std::array<std::int8_t, 16> AboveSixtyThree() {
  std::array<std::int8_t, 16> e{};
  for (std::size_t i = 0; i < 16; ++i) e[i] = static_cast<std::int8_t>(64 + i);  // 64..79
  e[15] = 127;
  return e;
}

std::array<std::uint8_t, 16> LowSixBits() {
  auto p = Ramp(0);
  p[15] = 63;
  return p;
}

// Counts 0, 3 and 16 try none, some and all of the entries; 20 and 255 try counts larger than the
// record can hold.
INSTANTIATE_TEST_SUITE_P(
    Records, PaletteRules,
    testing::Values(
        PaletteCase{"CountZeroKeepsTheStartColours", 0, Entries(30), Defaults()},
        PaletteCase{"CountThreeChangesTheFirstThree", 3, Entries(30),
                    DefaultsWith({{0, 30}, {1, 31}, {2, 32}})},
        PaletteCase{"CountSixteenChangesAll", 16, Entries(30), Ramp(30)},
        PaletteCase{"CountTwentyCountsAsSixteen", 20, Entries(30), Ramp(30)},
        PaletteCase{"CountTwoFiftyFiveCountsAsSixteen", 255, Entries(30), Ramp(30)},
        PaletteCase{"MinusOneKeepsThatColour", 16, RampWithMinusOneAt5(), RampKeeping5()},
        PaletteCase{"OnlyTheLowSixBitsOfLargeEntriesCount", 16, AboveSixtyThree(), LowSixBits()}),
    [](const testing::TestParamInfo<PaletteCase>& p) { return p.param.name; });

// In an EGA colour, bits 0 to 2 add 170 to blue, green and red, and bits 3 to 5 add 85 to the same
// three. 20 is 16 + 4: red 170, green 85.
TEST_F(ArtworkTest, EntryTwentyIsRed170Green85Blue0) {
  Write(kArtworkPictureFile, BuiltinPicture());
  std::array<std::int8_t, 16> entries{};
  entries.fill(20);
  Write(kArtworkPaletteFile, PaletteBytes(16, entries));
  Load();
  for (int i = 0; i < 16; ++i) {
    EXPECT_EQ(EgaToRgb(ActiveScreen().palette[static_cast<std::size_t>(i)]), (Rgb{170, 85, 0}));
  }
}

// How a bad file is made, and the reason the loader should give for it.
struct BadFile {
  const char* name;
  const char* reason;
  // Called in the test's own directory. goodSize is the length of a valid file, from which
  // MakeShort also tells the picture from the palette.
  void (*make)(const char* file, std::size_t goodSize);
  // Set for cases that depend on file permissions, which do not hold root back; the test then
  // skips itself if the file can be read after all.
  bool needsNonRoot = false;
  friend void PrintTo(const BadFile& f, std::ostream* os) { *os << f.name; }
};

// Nothing to do: SetUp has left the directory empty.
void MakeMissing(const char*, std::size_t) {}
void MakeEmpty(const char* file, std::size_t) {
  // Opening for output creates the file, and the temporary stream closes it at the end of the
  // statement.
  std::ofstream(file, std::ios::binary);
}
void MakeShort(const char* file, std::size_t goodSize) {
  const bool picture = goodSize == kSheetBytes;
  // The begin and end come from separate calls, so the built-in functions must give a view of the
  // same bytes each time.
  std::vector<std::uint8_t> bytes(picture ? BuiltinPicture().begin() : BuiltinPalette().begin(),
                                  picture ? BuiltinPicture().end() : BuiltinPalette().end());
  // Scramble what is kept, so drawing it would show.
  for (std::size_t i = 4; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 7);
  // One byte under the limit: 34205 for the picture, 16 for the palette.
  bytes.pop_back();
  std::ofstream out(file, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}
void MakeDirectory(const char* file, std::size_t) {
  fs::create_directory(file);
}
void MakeUnreadable(const char* file, std::size_t goodSize) {
  std::vector<std::uint8_t> bytes(goodSize, 0);
  // With the count 16, the palette file is a complete record, so it would be accepted if the
  // permissions did not stop the reading.
  bytes[0] = 16;
  std::ofstream(file, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(goodSize));
  // Comes after the writing, since a file without permissions could not be opened for it.
  fs::permissions(file, fs::perms::none);
}

// Tries the real thing instead of asking for the user id, so it holds for whatever lets a user
// past the permissions.
bool CanReadDespitePermissions(const char* file) {
  return std::ifstream(file).good();
}

class BadPicture : public ArtworkTest, public testing::WithParamInterface<BadFile> {};

TEST_P(BadPicture, IsReplacedByTheBuiltInPicture) {
  GetParam().make(kArtworkPictureFile, kSheetBytes);
  if (GetParam().needsNonRoot && CanReadDespitePermissions(kArtworkPictureFile)) {
    GTEST_SKIP() << "permissions do not stop this user from reading";
  }
  // A good palette keeps the loader quiet about FARM.PAL, so the exact comparison below also shows
  // that one message and no more is written.
  Write(kArtworkPaletteFile, PaletteBytes(16, Entries(40)));
  const std::string err = Load();
  EXPECT_EQ(err, std::string("FARM.SHP: ") + GetParam().reason + ", using the built-in picture\n");
  EXPECT_EQ(SheetMismatches(BuiltinSheet()), 0);
  EXPECT_EQ(ActiveScreen().palette, Ramp(40)) << "a good palette file is still used";
}

INSTANTIATE_TEST_SUITE_P(
    Files, BadPicture,
    testing::Values(BadFile{"Missing", "missing", MakeMissing},
                    BadFile{"Empty", "shorter than 34206 bytes", MakeEmpty},
                    BadFile{"OneByteShort", "shorter than 34206 bytes", MakeShort},
                    BadFile{"Directory", "is a directory", MakeDirectory},
                    BadFile{"Unreadable", "cannot be read", MakeUnreadable, true}),
    [](const testing::TestParamInfo<BadFile>& p) { return p.param.name; });

TEST_F(ArtworkTest, APictureOfAnotherSizeIsReplacedByTheBuiltInPicture) {
  // Headers that are not 449 x 149, each on a file of the full length; the
  // small one is a whole valid image that could otherwise be drawn.
  const std::vector<std::array<std::uint8_t, 4>> headers = {{0xc2, 0x01, 0x95, 0x00},
                                                            {0xc1, 0x01, 0x96, 0x00},
                                                            {0x95, 0x00, 0xc1, 0x01},
                                                            {0x09, 0x00, 0x09, 0x00}};
  // The sizes read 450 x 149, 449 x 150, 149 x 449 and 9 x 9, so each number is tried alone, then
  // both swapped, then a small image of 10 x 10 pixels that needs just 86 bytes.
  for (const auto& header : headers) {
    SCOPED_TRACE(std::to_string(header[0]) + "," + std::to_string(header[2]));
    std::vector<std::uint8_t> bytes(kSheetBytes, 0x55);
    std::copy(header.begin(), header.end(), bytes.begin());
    Write(kArtworkPictureFile, bytes);
    Write(kArtworkPaletteFile, BuiltinPalette());
    // The previous round left the built-in picture here. Without the clearing, a load that drew
    // nothing would still pass.
    ActiveScreen().pages[1].fill(0);
    EXPECT_EQ(Load(), "FARM.SHP: header is not 449 x 149, using the built-in picture\n");
    EXPECT_EQ(SheetMismatches(BuiltinSheet()), 0);
  }
}

class BadPalette : public ArtworkTest, public testing::WithParamInterface<BadFile> {};

TEST_P(BadPalette, IsReplacedByTheBuiltInPalette) {
  Write(kArtworkPictureFile, BuiltinPicture());
  // 17 is not the picture's size, so MakeShort takes the built-in palette and leaves 16 bytes of
  // it.
  GetParam().make(kArtworkPaletteFile, 17);
  if (GetParam().needsNonRoot && CanReadDespitePermissions(kArtworkPaletteFile)) {
    GTEST_SKIP() << "permissions do not stop this user from reading";
  }
  const std::string err = Load();
  EXPECT_EQ(err, std::string("FARM.PAL: ") + GetParam().reason + ", using the built-in palette\n");
  const auto builtin = BuiltinPalette();
  // Byte 0 of the record is the count, so colour i is at 1 + i.
  for (std::size_t i = 0; i < 16; ++i) EXPECT_EQ(ActiveScreen().palette[i], builtin[1 + i]);
}

INSTANTIATE_TEST_SUITE_P(
    Files, BadPalette,
    testing::Values(BadFile{"Missing", "missing", MakeMissing},
                    BadFile{"Empty", "shorter than 17 bytes", MakeEmpty},
                    BadFile{"SixteenBytes", "shorter than 17 bytes", MakeShort},
                    BadFile{"Directory", "is a directory", MakeDirectory},
                    BadFile{"Unreadable", "cannot be read", MakeUnreadable, true}),
    [](const testing::TestParamInfo<BadFile>& p) { return p.param.name; });

TEST_F(ArtworkTest, WithNoFilesAtAllTheGameStillHasAllItsArt) {
  const std::string err = Load();
  // Both files are reported in one text. Searching for each part leaves the order of the two
  // messages open.
  EXPECT_NE(err.find("FARM.SHP: missing"), std::string::npos) << err;
  EXPECT_NE(err.find("FARM.PAL: missing"), std::string::npos) << err;
  EXPECT_EQ(SheetMismatches(BuiltinSheet()), 0);
  const Pixels sheet = BuiltinSheet();
  const SpriteRect& r = kSpriteRects[FaceStanGloat];
  int w = 0, h = 0;
  const Pixels cut = Decode(Sprites[FaceStanGloat].Bytes(), w, h);
  ASSERT_EQ(w, 50);
  // The first and last pixels are the two corners of the rectangle, enough to show that the sprite
  // was cut from the built-in sheet at the right place.
  EXPECT_EQ(cut[0], sheet[static_cast<std::size_t>(r.y1 * kSheetW + r.x1)]);
  EXPECT_EQ(cut.back(), sheet[static_cast<std::size_t>(r.y2 * kSheetW + r.x2)]);
}

// The built-in art, checked for what the rest of the game relies on.
TEST(BuiltinArt, HasTheFilesSizesAndHeaders) {
  const auto picture = BuiltinPicture();
  ASSERT_EQ(picture.size(), kSheetBytes);
  // 0x01c1 is 449 and 0x0095 is 149, the header that the loader demands of a file.
  EXPECT_EQ(picture[0], 0xc1);
  EXPECT_EQ(picture[1], 0x01);
  EXPECT_EQ(picture[2], 0x95);
  EXPECT_EQ(picture[3], 0x00);
  const auto palette = BuiltinPalette();
  ASSERT_EQ(palette.size(), 17u);
  EXPECT_EQ(palette[0], 16);
  // The bytes are unsigned here, so -1 would read as 255 and fail: the built-in palette sets all
  // sixteen colours and needs no cutting to six bits.
  for (std::size_t i = 1; i < 17; ++i) EXPECT_LE(palette[i], 63);
}

// Does no range check; x and y must lie on the sheet.
std::uint8_t SheetAt(const Pixels& sheet, int x, int y) {
  return sheet[static_cast<std::size_t>(y * kSheetW + x)];
}

TEST(BuiltinArt, BarnsStandOnFiveRowsOfHillsBelowTheirGroundLine) {
  // Those rows stay on screen after a barn is blown away, as ground.
  const Pixels sheet = BuiltinSheet();
  for (SpriteId id : {BarnDan, BarnStan}) {
    const SpriteRect& r = kSpriteRects[id];
    // Starts at the first row below the part above ground and goes through y2, which belongs to
    // the sprite. A change to the barn's rectangle or to kBarnAboveGround moves the rows that must
    // be hills.
    for (int y = r.y1 + kBarnAboveGround; y <= r.y2; ++y) {
      for (int x = r.x1; x <= r.x2; ++x) {
        EXPECT_EQ(SheetAt(sheet, x, y), kHillsColor) << x << "," << y;
      }
    }
  }
}

TEST(BuiltinArt, CowsHoldNoHillColourAndFaceOppositeWays) {
  // A cow's previous frame is read back during flight; hill colour in it
  // would end the flight as a landing.
  const Pixels sheet = BuiltinSheet();
  const SpriteRect& east = kSpriteRects[CowEast];
  const SpriteRect& west = kSpriteRects[CowWest];
  int cowPixels = 0;
  const int width = SpriteWidth(CowEast);
  for (int y = 0; y < SpriteHeight(CowEast); ++y) {
    for (int x = 0; x < width; ++x) {
      const std::uint8_t e = SheetAt(sheet, east.x1 + x, east.y1 + y);
      EXPECT_NE(e, kHillsColor);
      // Column x from the left in one cow is column x from the right in the other: with a width of
      // 20, column 0 is compared with 19.
      EXPECT_EQ(SheetAt(sheet, west.x1 + width - 1 - x, west.y1 + y), e) << x << "," << y;
      // Two patches of plain sky would pass both checks above, so the pixels that are not sky are
      // counted as well.
      cowPixels += e != kSkyColor;
    }
  }
  EXPECT_GT(cowPixels, 60) << "a cow, not an empty patch of sky";
}

}  // namespace
}  // namespace haybop

namespace haybop {
namespace {

// The installed game's copies: looked in only for a file the current
// directory does not have, and found there without a word.
enum class Copy { kNone, kGood, kShort };

// One arrangement of the palette file in the two folders, with the colours and the message it must
// lead to.
struct LookupCase {
  const char* name;
  Copy here, installed;
  int expectedFirst;  // the palette's first entry: 10 here, 40 installed, -1 the built-in
  const char* said;   // on standard error, with <installed> for the installed folder
};

class ArtworkLookup : public ArtworkTest, public testing::WithParamInterface<LookupCase> {
 protected:
  void TearDown() override {
    // The folder is set through a free function and is not part of the fixture, so it is reset
    // here lest later tests look in a directory that has been removed.
    SetInstalledArtworkFolder("");
    ArtworkTest::TearDown();
  }
};

TEST_P(ArtworkLookup, TakesTheCurrentDirectorysFileThenTheInstalledOne) {
  const LookupCase& c = GetParam();
  const fs::path installed = dir_ / "installed";
  fs::create_directories(installed);
  // Writes one copy of the palette or, for kNone, nothing. A short copy is cut to 5 bytes, the
  // count and four entries. The different first entries, 10 and 40, tell which file was read.
  const auto put = [](const fs::path& file, Copy copy, std::int8_t first) {
    if (copy == Copy::kNone) return;
    const auto bytes = PaletteBytes(16, Entries(first));
    Write(file.string().c_str(), std::span(bytes).first(copy == Copy::kGood ? 17 : 5));
  };
  put(kArtworkPaletteFile, c.here, 10);
  put(installed / kArtworkPaletteFile, c.installed, 40);
  // The built-in fallback would draw the same pixels. What shows that this file was used is the
  // exact error text, which has no line about FARM.SHP.
  Write((installed / kArtworkPictureFile).string().c_str(), BuiltinPicture());
  SetInstalledArtworkFolder(installed.string());

  std::string said = c.said;
  // 11 is the length of the placeholder. The real path differs in each run, so it can be filled in
  // only here.
  if (const auto at = said.find("<installed>"); at != std::string::npos)
    said.replace(at, 11, installed.string());
  EXPECT_EQ(Load(), said);
  const auto builtin = BuiltinPalette();
  for (std::size_t i = 0; i < 16; ++i) {
    const int want = c.expectedFirst < 0 ? builtin[1 + i] : c.expectedFirst + static_cast<int>(i);
    EXPECT_EQ(ActiveScreen().palette[i], want) << i;
  }
  // The picture was only in the installed folder: drawn from there.
  EXPECT_EQ(SheetMismatches(BuiltinSheet()), 0);
}

// A short file here beats a good installed one: the search goes by whether a file exists, not by
// whether it is usable.
INSTANTIATE_TEST_SUITE_P(
    Folders, ArtworkLookup,
    testing::Values(
        LookupCase{"HereWins", Copy::kGood, Copy::kGood, 10, ""},
        LookupCase{"InstalledStandsIn", Copy::kNone, Copy::kGood, 40, ""},
        // The player's own file, even a bad one, is what the game reads.
        LookupCase{"ABadOneHereIsSaid", Copy::kShort, Copy::kGood, -1,
                   "FARM.PAL: shorter than 17 bytes, using the built-in palette\n"},
        LookupCase{"ABadInstalledOneIsSaid", Copy::kNone, Copy::kShort, -1,
                   "<installed>/FARM.PAL: shorter than 17 bytes, using the built-in palette\n"},
        LookupCase{"NeitherIsMissing", Copy::kNone, Copy::kNone, -1,
                   "FARM.PAL: missing, using the built-in palette\n"}),
    [](const testing::TestParamInfo<LookupCase>& param) { return std::string(param.param.name); });

TEST_F(ArtworkTest, WithNoInstalledFolderOnlyTheCurrentDirectoryCounts) {
  // As the page and the tools have it: nothing set, nothing looked up.
  const fs::path elsewhere = dir_ / "elsewhere";
  fs::create_directories(elsewhere);
  // A good palette, so if this folder were searched, the load would be silent instead of reporting
  // the file missing.
  Write((elsewhere / kArtworkPaletteFile).string().c_str(), PaletteBytes(16, Entries(40)));
  Write(kArtworkPictureFile, BuiltinPicture());
  EXPECT_EQ(Load(), "FARM.PAL: missing, using the built-in palette\n");
}

}  // namespace
}  // namespace haybop

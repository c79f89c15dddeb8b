// The icons kept in packaging/ and the window's icon built into the game
// are the icon's drawing, pixel for pixel: a change to the art that was not
// drawn again (cmake --build <build> --target pictures) shows here.
#include "icon.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "icon/window_icon.h"
#include "pictures.h"

namespace haybop::pictures {
namespace {

// The pixels are in IconArgb's layout, 0xAARRGGBB with the top row first, so the tests can compare
// the two directly.
struct Decoded {
  int width = 0, height = 0;
  std::vector<std::uint32_t> argb;
};

// The bytes 00 00 01 00 give 256. Going through unsigned char keeps a byte of 0x80 or more from
// being sign-extended over the higher ones. The caller makes sure that four bytes are there.
std::uint32_t BigEndian(const std::string& bytes, std::size_t at) {
  return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at])) << 24 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 1])) << 16 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 2])) << 8 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 3]));
}

// Picks whichever of left, above and upper left lies nearest to a + b - c. With 10, 20 and 12 the
// target is 18, so 20 wins. Ties must go to a, then b, as PNG encoders assume the same order.
int Paeth(int a, int b, int c) {
  const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

// An 8-bit RGBA PNG, not interlaced, any of the five row filters; nothing
// where the file is something else.
std::optional<Decoded> ReadRgbaPng(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(file), {}};
  // A file that could not be opened reads as empty and leaves here too.
  if (bytes.size() < 8 || bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0) return std::nullopt;
  Decoded png;
  std::string packed;
  // A chunk is a 4-byte length, a 4-byte type, the data and a 4-byte checksum, hence 12 bytes
  // besides the data.
  for (std::size_t at = 8; at + 12 <= bytes.size();) {
    const std::size_t length = BigEndian(bytes, at);
    const std::string type = bytes.substr(at + 4, 4);
    if (at + 12 + length > bytes.size()) return std::nullopt;
    const std::string data = bytes.substr(at + 8, length);
    if (type == "IHDR") {
      // The length is tested first so that the indexes are in range. The bytes are bit depth 8,
      // colour type 6 (RGBA) and no interlacing.
      if (length != 13 || data[8] != 8 || data[9] != 6 || data[12] != 0) return std::nullopt;
      png.width = static_cast<int>(BigEndian(data, 0));
      png.height = static_cast<int>(BigEndian(data, 4));
    } else if (type == "IDAT") {
      // One compressed stream may be split over several IDAT chunks, so it is joined before
      // unpacking.
      packed += data;
    }
    at += 12 + length;
  }
  // Also catches a file with no IHDR, whose size is still 0, and bounds the memory asked for
  // below.
  if (png.width <= 0 || png.height <= 0 || png.width > 1024 || png.height > 1024)
    return std::nullopt;
  const std::size_t stride = static_cast<std::size_t>(png.width) * 4;
  // One filter byte precedes each row: 16 x 16 pixels take 16 * 65 = 1040 bytes.
  std::vector<unsigned char> raw((stride + 1) * static_cast<std::size_t>(png.height));
  // Goes in as the room available and comes back as the bytes written, so a stream that ends early
  // is caught by the comparison.
  uLongf rawSize = static_cast<uLongf>(raw.size());
  if (uncompress(raw.data(), &rawSize, reinterpret_cast<const Bytef*>(packed.data()),
                 static_cast<uLong>(packed.size())) != Z_OK ||
      rawSize != raw.size())
    return std::nullopt;
  // The zeros stand for the row above the first, as the PNG filters define it.
  std::vector<unsigned char> previous(stride), row(stride);
  for (int y = 0; y < png.height; ++y) {
    const unsigned char* line = raw.data() + static_cast<std::size_t>(y) * (stride + 1);
    for (std::size_t i = 0; i < stride; ++i) {
      // Left, above and upper left, each of the same channel, hence four bytes back. They are
      // decoded values, so the bytes must be worked through in order.
      const int a = i >= 4 ? row[i - 4] : 0, b = previous[i], c = i >= 4 ? previous[i - 4] : 0;
      const int predict = line[0] == 1   ? a
                          : line[0] == 2 ? b
                          : line[0] == 3 ? (a + b) / 2
                          : line[0] == 4 ? Paeth(a, b, c)
                                         : 0;
      if (line[0] > 4) return std::nullopt;
      // The cast wraps modulo 256, as the filters need: 250 + 10 gives 4.
      row[i] = static_cast<unsigned char>(line[1 + i] + predict);
    }
    for (std::size_t x = 0; x < stride; x += 4)
      png.argb.push_back(static_cast<std::uint32_t>(row[x + 3]) << 24 |
                         static_cast<std::uint32_t>(row[x]) << 16 |
                         static_cast<std::uint32_t>(row[x + 1]) << 8 | row[x + 2]);
    previous = row;
  }
  return png;
}

std::string Committed(const std::string& name) {
  return std::string(HAYBOP_PACKAGING_DIR) + "/" + name;
}

TEST(WindowIcon, IsTheCommittedIconOfItsSize) {
  const int size = WindowIconSize();
  const auto png = ReadRgbaPng(Committed("haybop-" + std::to_string(size) + ".png"));
  ASSERT_TRUE(png) << "no icon of " << size << " pixels in packaging/";
  ASSERT_EQ(png->width, size);
  // With both sides equal, the pixel count checked below also bounds how far std::equal reads into
  // png->argb.
  ASSERT_EQ(png->height, size);
  const auto pixels = WindowIconPixels();
  ASSERT_EQ(pixels.size(), static_cast<std::size_t>(size) * size);
  EXPECT_TRUE(std::equal(pixels.begin(), pixels.end(), png->argb.begin()));
}

TEST(WindowIcon, HasTheSkySeeThroughAndTheGrassGreen) {
  // The channels in SDL's order: a swap would turn the grass another colour.
  const int size = WindowIconSize();
  const auto pixels = WindowIconPixels();
  ASSERT_EQ(pixels.size(), static_cast<std::size_t>(size) * size);
  EXPECT_EQ(pixels[0] >> 24, 0u) << "the top left corner is sky";
  // The middle of the bottom row: for size 64 this is entry 63 * 64 + 32 = 4064.
  EXPECT_EQ(pixels[static_cast<std::size_t>((size - 1) * size + size / 2)], 0xff55aa00u)
      << "the grass";
}

TEST(Icons, CommittedPngsAreTheDrawing) {
  for (int size : kIconSizes) {
    SCOPED_TRACE(size);
    const auto png = ReadRgbaPng(Committed("haybop-" + std::to_string(size) + ".png"));
    ASSERT_TRUE(png);
    ASSERT_EQ(png->width, size);
    ASSERT_EQ(png->height, size);
    // Compared inside EXPECT_TRUE so that a mismatch prints the message and not every pixel.
    EXPECT_TRUE(png->argb == IconArgb(size, HAYBOP_ICON_GRIDS_DIR))
        << "packaging/haybop-" << size << ".png is not the icon's drawing: draw the pictures again";
  }
}

TEST(Icons, CommittedSvgIsTheDrawing) {
  // Binary mode keeps the comparison exact to the byte. A missing file reads as empty and fails,
  // since IconSvg's text never is.
  std::ifstream file(Committed("haybop.svg"), std::ios::binary);
  const std::string svg{std::istreambuf_iterator<char>(file), {}};
  EXPECT_EQ(svg, IconSvg());
}

// Looks at what IconArgb returns, without the kept files, so it tells a wrong drawing from
// outdated pictures.
TEST(Icons, EverySizeHasAPictureOnSeeThroughSky) {
  for (int size : kIconSizes) {
    SCOPED_TRACE(size);
    const auto argb = IconArgb(size, HAYBOP_ICON_GRIDS_DIR);
    ASSERT_EQ(argb.size(), static_cast<std::size_t>(size) * size);
    EXPECT_EQ(argb.front() >> 24, 0u) << "the top left corner is sky";
    EXPECT_EQ(argb[static_cast<std::size_t>((size - 1) * size + size / 2)], 0xff55aa00u)
        << "grass at the bottom";
  }
}

TEST(Icons, ABrokenGridIsReportedWithItsFile) {
  // The process id keeps test runs at the same time out of each other's folder.
  const auto dir =
      std::filesystem::temp_directory_path() / ("haybop-icon-test-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  {
    // The inner block closes the file, so all rows are on disk before IconArgb reads it.
    std::ofstream grid(dir / "haybop-16.txt");
    for (int row = 0; row < 15; ++row) grid << std::string(16, '1') << '\n';  // one row short
  }
  std::string message;
  try {
    IconArgb(16, dir.string());
  } catch (const std::runtime_error& error) {
    message = error.what();
  }
  EXPECT_NE(message.find("haybop-16.txt"), std::string::npos) << message;
  std::string missing;
  try {
    // No grid of 24 was written, so this takes the path of the unreadable file. If nothing were
    // thrown, the text would stay empty and the search below would fail.
    IconArgb(24, dir.string());
  } catch (const std::runtime_error& error) {
    missing = error.what();
  }
  EXPECT_NE(missing.find("haybop-24.txt"), std::string::npos) << missing;
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace haybop::pictures

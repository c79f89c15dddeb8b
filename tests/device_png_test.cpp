// The PNG writer, read back by a small reader of our own: chunk order, CRCs,
// the stored deflate blocks, the Adler-32 sum and the pixel rows.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "device/virtual/png.h"

namespace haybop {
namespace {

using Bytes = std::vector<std::uint8_t>;

// PNG stores its integers with the high byte first. Each byte is widened before its shift so that
// a top byte of 0x80 or more stays unsigned. The caller must have four bytes left at the offset.
std::uint32_t Big32(const Bytes& bytes, std::size_t at) {
  return std::uint32_t{bytes[at]} << 24 | std::uint32_t{bytes[at + 1]} << 16 |
         std::uint32_t{bytes[at + 2]} << 8 | bytes[at + 3];
}

// Bit by bit, unlike the writer's table.
std::uint32_t SlowCrc(const Bytes& bytes, std::size_t from, std::size_t to) {
  // The CRC starts as all ones and is inverted at the end; the range includes from and excludes
  // to.
  std::uint32_t crc = 0xFFFFFFFFU;
  for (std::size_t i = from; i < to; ++i) {
    crc ^= bytes[i];
    // Subtracting the low bit from zero gives a mask of all ones or all zeros, so the polynomial
    // is mixed in only when a 1 is shifted out.
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320U & (0U - (crc & 1)));
  }
  return ~crc;
}

// The pixels are three bytes each, row after row, with the filter bytes already taken out.
struct Decoded {
  std::uint32_t width = 0, height = 0;
  Bytes rgb;
};

// Fails the test on anything a reader would reject.
Decoded Decode(const Bytes& file) {
  Decoded out;
  const Bytes signature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  EXPECT_EQ(Bytes(file.begin(), file.begin() + 8), signature);
  std::vector<std::string> order;
  Bytes zlib;
  // A chunk is a 4-byte length, a 4-byte type, its data and a 4-byte CRC, so 12 bytes is the
  // smallest one and the step is 12 plus the length.
  for (std::size_t at = 8; at + 12 <= file.size();) {
    const std::uint32_t length = Big32(file, at);
    const std::string type(file.begin() + static_cast<long>(at) + 4,
                           file.begin() + static_cast<long>(at) + 8);
    // The CRC covers the type and the data but not the length field.
    EXPECT_EQ(Big32(file, at + 8 + length), SlowCrc(file, at + 4, at + 8 + length)) << type;
    if (type == "IHDR") {
      out.width = Big32(file, at + 8);
      out.height = Big32(file, at + 12);
      // These are bit depth 8, colour type 2 (RGB), then compression, filter and interlace methods
      // 0.
      EXPECT_EQ(Bytes(file.begin() + static_cast<long>(at) + 16,
                      file.begin() + static_cast<long>(at) + 21),
                (Bytes{8, 2, 0, 0, 0}));
    }
    if (type == "IDAT")
      zlib.insert(zlib.end(), file.begin() + static_cast<long>(at) + 8,
                  file.begin() + static_cast<long>(at + 8 + length));
    order.push_back(type);
    at += 12 + length;
  }
  // Comparing the whole list also rules out a second IDAT or any extra chunk.
  EXPECT_EQ(order, (std::vector<std::string>{"IHDR", "IDAT", "IEND"}));

  // zlib: header, stored blocks, Adler-32 of the raw bytes.
  EXPECT_EQ((zlib[0] * 256 + zlib[1]) % 31, 0);
  // The low four bits name the compression method, and 8 is deflate.
  EXPECT_EQ(zlib[0] & 0x0F, 8);
  Bytes raw;
  std::size_t at = 2;
  for (bool last = false; !last;) {
    last = zlib[at] & 1;
    // Bit 0 marks the last block and the next two bits are the type, 0 for stored. The padding
    // must be zero too, so the byte is 0 or 1.
    EXPECT_EQ(zlib[at] >> 1, 0) << "not a stored block";
    // Deflate lengths have the low byte first, unlike the chunk lengths.
    const unsigned length = zlib[at + 1] | zlib[at + 2] << 8;
    const unsigned inverse = zlib[at + 3] | zlib[at + 4] << 8;
    EXPECT_EQ(length ^ 0xFFFFU, inverse);
    raw.insert(raw.end(), zlib.begin() + static_cast<long>(at) + 5,
               zlib.begin() + static_cast<long>(at + 5 + length));
    at += 5 + length;
  }
  // Adler-32 starts from 1 and 0. Taking the remainder at each step keeps both sums below 65521,
  // so they fit the two halves of the result.
  std::uint32_t s1 = 1, s2 = 0;
  for (std::uint8_t b : raw) s1 = (s1 + b) % 65521, s2 = (s2 + s1) % 65521;
  EXPECT_EQ(Big32(zlib, at), s2 << 16 | s1);
  EXPECT_EQ(at + 4, zlib.size());

  const std::size_t row = out.width * 3;
  // Each row carries one filter byte in front: a 3 by 2 picture has 2 * (9 + 1) = 20 raw bytes for
  // 18 bytes of colour.
  EXPECT_EQ(raw.size(), (row + 1) * out.height);
  for (std::size_t y = 0; y < out.height; ++y) {
    // Filter 0 means the row is stored as it is, so its bytes can be copied without undoing
    // anything.
    EXPECT_EQ(raw[y * (row + 1)], 0) << "filter of row " << y;
    out.rgb.insert(out.rgb.end(), raw.begin() + static_cast<long>(y * (row + 1) + 1),
                   raw.begin() + static_cast<long>((y + 1) * (row + 1)));
  }
  return out;
}

class PngTest : public ::testing::Test {
 protected:
  Bytes ReadBack() {
    std::ifstream in(path_, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
  }
  // Removing a file that does not exist is no error, so this also suits a test that leaves none
  // behind.
  ~PngTest() override { std::filesystem::remove(path_); }
  // The process id keeps test processes running at the same time off each other's file.
  const std::string path_ = (std::filesystem::temp_directory_path() /
                             ("haybop_png_test_" + std::to_string(::getpid()) + ".png"))
                                .string();
};

TEST_F(PngTest, SmallPictureReadsBackExactly) {
  const Bytes rgb = {255, 0, 0, 0, 255, 0, 0, 0, 255, 1, 2, 3, 250, 251, 252, 7, 8, 9};
  ASSERT_TRUE(WritePng(path_, 3, 2, rgb));
  const Decoded png = Decode(ReadBack());
  EXPECT_EQ(png.width, 3u);
  EXPECT_EQ(png.height, 2u);
  EXPECT_EQ(png.rgb, rgb);
}

TEST_F(PngTest, APictureLargerThanOneStoredBlock) {
  const int w = 640, h = 350;  // 672,350 raw bytes: eleven blocks
  Bytes rgb(static_cast<std::size_t>(w) * h * 3);
  // i * 7 alone repeats every 256 bytes; the i / 1000 term shifts the pattern along the way, which
  // helps show up misplaced data.
  for (std::size_t i = 0; i < rgb.size(); ++i) rgb[i] = static_cast<std::uint8_t>(i * 7 + i / 1000);
  ASSERT_TRUE(WritePng(path_, w, h, rgb));
  EXPECT_EQ(Decode(ReadBack()).rgb, rgb);
}

TEST_F(PngTest, RefusesWhatItCannotWrite) {
  // Twelve bytes are just enough for 2 by 2, so the first call can fail only for its path.
  const Bytes rgb(12, 0);
  EXPECT_FALSE(WritePng("/nonexistent-dir/x.png", 2, 2, rgb));
  EXPECT_FALSE(WritePng(path_, 0, 2, rgb));
  EXPECT_FALSE(WritePng(path_, 2, -1, rgb));
  EXPECT_FALSE(WritePng(path_, 3, 2, rgb));  // 18 bytes needed
  // A refused size or a short buffer must not leave a file behind either.
  EXPECT_FALSE(std::filesystem::exists(path_));
}

}  // namespace
}  // namespace haybop

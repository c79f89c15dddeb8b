// Grabbing and putting images in the planar format. Eight pixels (one byte
// of each plane) are handled at a time as one 64-bit word of palette
// indices, leftmost pixel in the lowest byte.
#include "device/image.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "device/graph.h"

namespace haybop {

static_assert(std::endian::native == std::endian::little,
              "the eight-pixel words assume little-endian memory");

namespace {

constexpr int kMaxImageSide = 65536;  // the header holds side - 1 in a word
constexpr std::uint64_t kLowBits = 0x0101010101010101ULL;

// Plane byte -> eight bytes of 0 or 1, bit 7 into the first byte.
constexpr std::array<std::uint64_t, 256> kSpread = [] {
  std::array<std::uint64_t, 256> table{};
  for (unsigned m = 0; m < 256; ++m)
    for (unsigned i = 0; i < 8; ++i)
      if (m & (0x80U >> i)) table[m] |= std::uint64_t{1} << (8 * i);
  return table;
}();

// Bit k of eight pixels -> the plane byte, first pixel into bit 7.
inline std::uint8_t Gather(std::uint64_t pixels, int plane) {
  return static_cast<std::uint8_t>((((pixels >> plane) & kLowBits) * 0x8040201008040201ULL) >> 56);
}

std::uint16_t ReadWord(std::span<const std::uint8_t> bytes, std::size_t at) {
  return static_cast<std::uint16_t>(bytes[at] | (bytes[at + 1] << 8));
}

std::size_t RowBytes(int width) {
  return static_cast<std::size_t>((width + 7) / 8);
}

}  // namespace

std::optional<ImageHeader> ReadImageHeader(std::span<const std::uint8_t> buffer) {
  if (buffer.size() < kImageHeaderBytes) return std::nullopt;
  const ImageHeader header{ReadWord(buffer, 0) + 1, ReadWord(buffer, 2) + 1};
  const std::size_t pixelBytes =
      4 * RowBytes(header.width) * static_cast<std::size_t>(header.height);
  if (buffer.size() - kImageHeaderBytes < pixelBytes) return std::nullopt;
  return header;
}

unsigned ImageSize(int x1, int y1, int x2, int y2) {
  const std::uint64_t width = static_cast<std::uint64_t>(std::abs(std::int64_t{x2} - x1)) + 1;
  const std::uint64_t height = static_cast<std::uint64_t>(std::abs(std::int64_t{y2} - y1)) + 1;
  const std::uint64_t size = 4 * ((width + 7) / 8) * height + 6;  // < 2^64 for any int corners
  return static_cast<unsigned>(std::min<std::uint64_t>(size, std::numeric_limits<unsigned>::max()));
}

void GetImage(int x1, int y1, int x2, int y2, std::span<std::uint8_t> buffer) {
  const std::int64_t left = std::min(x1, x2), top = std::min(y1, y2);
  const std::int64_t width64 = std::int64_t{std::max(x1, x2)} - left + 1;
  const std::int64_t height64 = std::int64_t{std::max(y1, y2)} - top + 1;
  // An area the header cannot describe, or a buffer too small for it, gets
  // nothing written.
  if (width64 > kMaxImageSide || height64 > kMaxImageSide) return;
  const int width = static_cast<int>(width64), height = static_cast<int>(height64);
  const std::size_t rowBytes = RowBytes(width);
  if (buffer.size() < ImageBytes(width, height)) return;

  buffer[0] = static_cast<std::uint8_t>(width - 1);
  buffer[1] = static_cast<std::uint8_t>((width - 1) >> 8);
  buffer[2] = static_cast<std::uint8_t>(height - 1);
  buffer[3] = static_cast<std::uint8_t>((height - 1) >> 8);

  const Page& page = ActiveScreen().Active();
  const bool inside = left >= 0 && left + width <= kScreenWidth;
  std::uint8_t* out = buffer.data() + kImageHeaderBytes;
  for (int row = 0; row < height; ++row, out += 4 * rowBytes) {
    const std::int64_t y = top + row;
    if (y < 0 || y >= kScreenHeight) {
      std::memset(out, 0, 4 * rowBytes);
      continue;
    }
    const std::uint8_t* source = page.data() + y * kScreenWidth;
    for (std::size_t group = 0; group < rowBytes; ++group) {
      const int first = static_cast<int>(group * 8);
      const int count = std::min(8, width - first);
      std::uint64_t pixels = 0;
      if (inside && count == 8) {
        std::memcpy(&pixels, source + left + first, 8);
      } else {
        // Pixels off the screen read as 0, as do the pad bits after the row.
        std::array<std::uint8_t, 8> some{};
        for (int i = 0; i < count; ++i) {
          const std::int64_t x = left + first + i;
          if (x >= 0 && x < kScreenWidth) some[static_cast<std::size_t>(i)] = source[x];
        }
        std::memcpy(&pixels, some.data(), 8);
      }
      for (int plane = 3; plane >= 0; --plane)
        out[static_cast<std::size_t>(3 - plane) * rowBytes + group] = Gather(pixels, plane);
    }
  }
}

void PutImage(int x, int y, std::span<const std::uint8_t> buffer, int /*mode*/) {
  // Copy mode is the only one the game draws with.
  const std::optional<ImageHeader> header = ReadImageHeader(buffer);
  if (!header) return;
  if (x < 0 || y < 0 || std::int64_t{x} + header->width - 1 > kScreenWidth - 1) return;
  if (y >= kScreenHeight) return;
  const std::size_t rowBytes = RowBytes(header->width);
  const int rows = std::min(header->height, kScreenHeight - y);
  Screen& screen = ActiveScreen();
  Page& page = screen.Active();
  screen.Touch(x, y, std::int64_t{x} + header->width - 1, std::int64_t{y} + rows - 1);
  const std::uint8_t* in = buffer.data() + kImageHeaderBytes;
  for (int row = 0; row < rows; ++row, in += 4 * rowBytes) {
    std::uint8_t* target = page.data() + (y + row) * kScreenWidth + x;
    for (std::size_t group = 0; group < rowBytes; ++group) {
      const std::uint64_t pixels = kSpread[in[group]] << 3 | kSpread[in[rowBytes + group]] << 2 |
                                   kSpread[in[2 * rowBytes + group]] << 1 |
                                   kSpread[in[3 * rowBytes + group]];
      const int first = static_cast<int>(group * 8);
      const int count = std::min(8, header->width - first);
      if (count == 8) {
        std::memcpy(target + first, &pixels, 8);
      } else {
        std::memcpy(target + first, &pixels, static_cast<std::size_t>(count));
      }
    }
  }
}

Image Image::Grab(int x1, int y1, int x2, int y2) {
  // An area the header cannot describe would only be gigabytes of nothing.
  if (std::abs(std::int64_t{x2} - x1) >= kMaxImageSide ||
      std::abs(std::int64_t{y2} - y1) >= kMaxImageSide)
    return Image{};
  Image image(ImageSize(x1, y1, x2, y2));
  GetImage(x1, y1, x2, y2, image.Bytes());
  return image;
}

}  // namespace haybop

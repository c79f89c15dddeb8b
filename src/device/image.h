// The game's planar image format: a header of width - 1 and height - 1
// (little-endian words), then per row four plane rows of (w + 7) / 8 bytes,
// plane 3 first, leftmost pixel in bit 7; two trailing bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace haybop {

inline constexpr std::size_t kImageHeaderBytes = 4;
inline constexpr std::size_t kImageTrailerBytes = 2;

constexpr std::size_t ImageBytes(int width, int height) {
  return 4 * static_cast<std::size_t>((width + 7) / 8) * static_cast<std::size_t>(height) +
         kImageHeaderBytes + kImageTrailerBytes;
}

struct ImageHeader {
  int width = 0;
  int height = 0;
};

// The header of a buffer, if the buffer holds all the pixel rows it announces
// (the trailing bytes are not required).
std::optional<ImageHeader> ReadImageHeader(std::span<const std::uint8_t> buffer);

// An owned image buffer.
class Image {
 public:
  Image() = default;
  explicit Image(std::size_t size) : bytes_(size) {}
  explicit Image(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {}

  // ImageSize bytes of the area, filled by GetImage.
  static Image Grab(int x1, int y1, int x2, int y2);

  std::span<std::uint8_t> Bytes() { return bytes_; }
  std::span<const std::uint8_t> Bytes() const { return bytes_; }
  operator std::span<const std::uint8_t>() const { return bytes_; }
  bool Empty() const { return bytes_.empty(); }

 private:
  std::vector<std::uint8_t> bytes_;
};

}  // namespace haybop

#include "compressed_png.h"

#include <vector>

#include "device/virtual/png.h"

#ifdef HAYBOP_HAVE_ZLIB
#include <zlib.h>
#endif

namespace haybop::pictures {
namespace {

std::vector<std::uint8_t> Deflate(const std::vector<std::uint8_t>& raw) {
#ifdef HAYBOP_HAVE_ZLIB
  uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
  std::vector<std::uint8_t> packed(packedSize);
  if (compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()), 9) ==
      Z_OK) {
    packed.resize(packedSize);
    return packed;
  }
#endif
  // Stored blocks: big, but every reader takes them.
  return StoredZlib(raw);
}

}  // namespace

bool WriteCompressedPng(const std::string& path, int width, int height, int channels,
                        std::span<const std::uint8_t> pixels) {
  if (width <= 0 || height <= 0 || (channels != 3 && channels != 4)) return false;
  const std::size_t rowBytes = static_cast<std::size_t>(width) * static_cast<std::size_t>(channels);
  if (pixels.size() != rowBytes * static_cast<std::size_t>(height)) return false;

  // Each row is stored as the difference to the row above (filter "up"):
  // the screens are large flat areas, so most of it becomes zeros.
  std::vector<std::uint8_t> raw;
  raw.reserve((rowBytes + 1) * static_cast<std::size_t>(height));
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* row = pixels.data() + rowBytes * static_cast<std::size_t>(y);
    raw.push_back(y == 0 ? 0 : 2);
    for (std::size_t i = 0; i < rowBytes; ++i)
      raw.push_back(static_cast<std::uint8_t>(row[i] - (y == 0 ? 0 : *(row + i - rowBytes))));
  }

  return WritePngFile(path, width, height, channels, Deflate(raw));
}

}  // namespace haybop::pictures

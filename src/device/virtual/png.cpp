// Each row is stored as its difference to the row above (filter "up"): the
// screens are large flat areas, so most of it becomes zeros, which zlib's
// strongest level packs small.
#include "device/virtual/png.h"

#include <zlib.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace haybop {

namespace {

// Most significant byte first, the order PNG uses for its integers: 640 (0x280) goes out as 00 00
// 02 80.
void PutBig32(std::vector<std::uint8_t>& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8)
    out.push_back(static_cast<std::uint8_t>(value >> shift));
}

// The array reference accepts only a four-letter literal with its terminator; copying up to type +
// 4 leaves the terminator out of the file.
void PutChunk(std::vector<std::uint8_t>& file, const char (&type)[5],
              std::span<const std::uint8_t> data) {
  PutBig32(file, static_cast<std::uint32_t>(data.size()));
  const std::size_t typeAt = file.size();
  file.insert(file.end(), type, type + 4);
  file.insert(file.end(), data.begin(), data.end());
  // The checksum covers the type and the data but not the length, so it starts at typeAt.
  const auto crc = crc32(0, file.data() + typeAt, static_cast<uInt>(file.size() - typeAt));
  PutBig32(file, static_cast<std::uint32_t>(crc));
}

}  // namespace

bool WritePng(const std::string& path, int width, int height, int channels,
              std::span<const std::uint8_t> pixels) {
  if (width <= 0 || height <= 0 || (channels != 3 && channels != 4)) return false;
  const std::size_t rowBytes = static_cast<std::size_t>(width) * static_cast<std::size_t>(channels);
  // Dividing the size avoids a product that could overflow, and the remainder catches a partial
  // row: 2 x 2 RGB has 6-byte rows, so 12 bytes pass and 13 fail.
  if (pixels.size() / rowBytes != static_cast<std::size_t>(height) || pixels.size() % rowBytes != 0)
    return false;

  std::vector<std::uint8_t> raw;
  raw.reserve((rowBytes + 1) * static_cast<std::size_t>(height));
  for (std::size_t y = 0; y < static_cast<std::size_t>(height); ++y) {
    const std::uint8_t* row = pixels.data() + rowBytes * y;
    raw.push_back(y == 0 ? 0 : 2);
    // The difference wraps modulo 256: 10 below 250 is stored as 16, and a reader gets 10 back
    // from 250 + 16.
    for (std::size_t i = 0; i < rowBytes; ++i)
      raw.push_back(static_cast<std::uint8_t>(row[i] - (y == 0 ? 0 : row[i - rowBytes])));
  }
  // packedSize goes in as the buffer's worst-case capacity and comes back as the length used,
  // hence the resize afterwards.
  uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
  std::vector<std::uint8_t> packed(packedSize);
  if (compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()), 9) != Z_OK)
    return false;
  packed.resize(packedSize);

  std::vector<std::uint8_t> file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<std::uint8_t> header;
  PutBig32(header, static_cast<std::uint32_t>(width));
  PutBig32(header, static_cast<std::uint32_t>(height));
  // 8 bits a channel, RGB or RGBA, deflate, adaptive filters, no interlace.
  header.insert(header.end(), {8, static_cast<std::uint8_t>(channels == 4 ? 6 : 2), 0, 0, 0});
  PutChunk(file, "IHDR", header);
  PutChunk(file, "IDAT", packed);
  PutChunk(file, "IEND", {});

  std::unique_ptr<std::FILE, int (*)(std::FILE*)> stream(std::fopen(path.c_str(), "wb"),
                                                         std::fclose);
  if (!stream) return false;
  const bool written = std::fwrite(file.data(), 1, file.size(), stream.get()) == file.size();
  // release() keeps the deleter from closing the stream twice. The close comes first in the
  // expression so that it happens even after a short write, and its result counts because buffered
  // bytes may fail only then.
  return std::fclose(stream.release()) == 0 && written;
}

}  // namespace haybop

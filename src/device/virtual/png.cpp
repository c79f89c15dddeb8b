// PNG without a compression library: the pixels go into stored (uncompressed)
// deflate blocks, which every reader accepts. Files are bigger, but these are
// only pictures to look at.
#include "device/virtual/png.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <memory>
#include <vector>

namespace haybop {

namespace {

// Entry n is n pushed through eight shift steps of the bit-reversed CRC-32 that PNG prescribes, so
// Crc32 can take a byte per lookup. For n = 0x80, seven shifts leave 1 and the eighth yields
// 0xEDB88320.
constexpr std::array<std::uint32_t, 256> kCrcTable = [] {
  std::array<std::uint32_t, 256> table{};
  for (std::uint32_t n = 0; n < 256; ++n) {
    std::uint32_t c = n;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320U ^ (c >> 1) : c >> 1;
    table[n] = c;
  }
  return table;
}();

// Starting from all ones makes leading zero bytes count; the final inversion is part of the same
// standard CRC. Empty input gives 0.
std::uint32_t Crc32(std::span<const std::uint8_t> bytes) {
  std::uint32_t c = 0xFFFFFFFFU;
  for (std::uint8_t b : bytes) c = kCrcTable[(c ^ b) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFU;
}

void PutBig32(std::vector<std::uint8_t>& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8)
    out.push_back(static_cast<std::uint8_t>(value >> shift));
}

// The length counts the data alone, while the CRC covers type and data, so typeAt is taken after
// the length is written. The array of 5 is four letters and the terminating zero, which is not
// copied.
void PutChunk(std::vector<std::uint8_t>& file, const char (&type)[5],
              std::span<const std::uint8_t> data) {
  PutBig32(file, static_cast<std::uint32_t>(data.size()));
  const std::size_t typeAt = file.size();
  file.insert(file.end(), type, type + 4);
  file.insert(file.end(), data.begin(), data.end());
  PutBig32(file, Crc32(std::span(file).subspan(typeAt)));
}

}  // namespace

// A stored block's length field has 16 bits, hence the 65535 limit: 70000 bytes become blocks of
// 65535 and 4465. The loop tests at the end so that empty input still gets the one final block a
// valid stream needs.
std::vector<std::uint8_t> StoredZlib(std::span<const std::uint8_t> raw) {
  constexpr std::size_t kBlock = 65535;
  std::vector<std::uint8_t> out = {0x78, 0x01};
  std::size_t at = 0;
  do {
    const std::size_t length = std::min(kBlock, raw.size() - at);
    const bool last = at + length == raw.size();
    out.push_back(last ? 1 : 0);
    // Low byte first, unlike the big-endian numbers elsewhere, then the complement readers check:
    // 4465 (0x1171) goes out as 71 11 8E EE.
    out.push_back(static_cast<std::uint8_t>(length));
    out.push_back(static_cast<std::uint8_t>(length >> 8));
    out.push_back(static_cast<std::uint8_t>(~length));
    out.push_back(static_cast<std::uint8_t>(~length >> 8));
    out.insert(out.end(), raw.begin() + static_cast<std::ptrdiff_t>(at),
               raw.begin() + static_cast<std::ptrdiff_t>(at + length));
    at += length;
  } while (at < raw.size());
  // The checksum runs over the raw bytes, not the block headers. Both sums stay below 65521, so
  // each fits its half of the 32-bit result.
  std::uint32_t s1 = 1, s2 = 0;  // Adler-32
  for (std::uint8_t b : raw) {
    s1 = (s1 + b) % 65521;
    s2 = (s2 + s1) % 65521;
  }
  PutBig32(out, s2 << 16 | s1);
  return out;
}

// zlibRows is not compared with the dimensions; the caller must pass rows that match them.
bool WritePngFile(const std::string& path, int width, int height, int channels,
                  std::span<const std::uint8_t> zlibRows) {
  if (width <= 0 || height <= 0 || (channels != 3 && channels != 4)) return false;
  std::vector<std::uint8_t> file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<std::uint8_t> header;
  PutBig32(header, static_cast<std::uint32_t>(width));
  PutBig32(header, static_cast<std::uint32_t>(height));
  // 8 bits a channel, RGB or RGBA, deflate, adaptive filters, no interlace.
  header.insert(header.end(), {8, static_cast<std::uint8_t>(channels == 4 ? 6 : 2), 0, 0, 0});
  PutChunk(file, "IHDR", header);
  PutChunk(file, "IDAT", zlibRows);
  PutChunk(file, "IEND", {});

  std::unique_ptr<std::FILE, int (*)(std::FILE*)> stream(std::fopen(path.c_str(), "wb"),
                                                         std::fclose);
  if (!stream) return false;
  const bool written = std::fwrite(file.data(), 1, file.size(), stream.get()) == file.size();
  // Closing can fail while flushing, so its result counts too. It comes first in the condition to
  // run even after a short write, and release() keeps the deleter from closing again.
  return std::fclose(stream.release()) == 0 && written;
}

bool WritePng(const std::string& path, int width, int height, std::span<const std::uint8_t> rgb) {
  if (width <= 0 || height <= 0) return false;
  const std::size_t rowBytes = static_cast<std::size_t>(width) * 3;
  // Dividing avoids a product that could overflow. At 2 x 2, 11 bytes hold one whole row and are
  // refused; bytes beyond the last row are ignored.
  if (rgb.size() / rowBytes < static_cast<std::size_t>(height)) return false;

  // Each row starts with filter type 0 (none).
  std::vector<std::uint8_t> raw;
  raw.reserve((rowBytes + 1) * static_cast<std::size_t>(height));
  for (std::size_t y = 0; y < static_cast<std::size_t>(height); ++y) {
    raw.push_back(0);
    const auto row = rgb.subspan(y * rowBytes, rowBytes);
    raw.insert(raw.end(), row.begin(), row.end());
  }

  return WritePngFile(path, width, height, 3, StoredZlib(raw));
}

}  // namespace haybop

// Arbitrary bytes as an image buffer, put anywhere: the device must refuse
// what its header does not cover and never draw outside the page.
#include <cstddef>
#include <cstdint>
#include <span>

#include "device/graph.h"
#include "device/image.h"
#include "device/virtual/virtual_platform.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static haybop::ScopedVirtualPlatform vp;
  if (size < 4) return 0;
  // The first four bytes place the image; the rest is the buffer.
  const int x = static_cast<std::int16_t>(data[0] | (data[1] << 8)) % 700;
  const int y = static_cast<std::int16_t>(data[2] | (data[3] << 8)) % 400;
  const std::span<const std::uint8_t> buffer(data + 4, size - 4);
  haybop::PutImage(x, y, buffer, haybop::NormalPut);
  if (auto header = haybop::ReadImageHeader(buffer)) {
    haybop::Image grabbed =
        haybop::Image::Grab(x, y, x + header->width - 1, y + header->height - 1);
    haybop::PutImage(x, y, grabbed, haybop::NormalPut);
  }
  return 0;
}

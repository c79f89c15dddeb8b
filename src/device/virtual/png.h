// The one PNG writer: pictures to look at (failing tests, the tools) and the
// README's pictures and icons kept in the repository, squeezed by zlib.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace haybop {

// pixels holds width * height * channels bytes, rows top first, 8 bits a
// channel; channels is 3 (RGB) or 4 (RGBA). False if the picture does not
// fit those or the file could not be written.
bool WritePng(const std::string& path, int width, int height, int channels,
              std::span<const std::uint8_t> pixels);

// An RGB picture.
inline bool WritePng(const std::string& path, int width, int height,
                     std::span<const std::uint8_t> rgb) {
  return WritePng(path, width, height, 3, rgb);
}

}  // namespace haybop

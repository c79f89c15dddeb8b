// PNG files squeezed with zlib where the build has it, so the pictures kept
// in the repository stay small; stored blocks otherwise.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace haybop::pictures {

// pixels holds width * height * channels bytes, rows top first; channels is
// 3 (RGB) or 4 (RGBA).
bool WriteCompressedPng(const std::string& path, int width, int height, int channels,
                        std::span<const std::uint8_t> pixels);

}  // namespace haybop::pictures

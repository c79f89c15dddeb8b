// A small PNG writer for pictures to look at (failing tests, the README).
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace haybop {

// rgb holds width * height * 3 bytes, rows top first. False if the file
// could not be written.
bool WritePng(const std::string& path, int width, int height, std::span<const std::uint8_t> rgb);

}  // namespace haybop

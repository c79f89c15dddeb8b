// A small PNG writer for pictures to look at (failing tests, the README).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace haybop {

// rgb holds width * height * 3 bytes, rows top first. False if the file
// could not be written.
bool WritePng(const std::string& path, int width, int height, std::span<const std::uint8_t> rgb);

// The pieces, for a writer that filters and packs its rows itself:
// a zlib stream of stored (uncompressed) deflate blocks holding raw,
std::vector<std::uint8_t> StoredZlib(std::span<const std::uint8_t> raw);
// and the file around a zlib stream of filtered rows, 8 bits a channel with
// channels 3 (RGB) or 4 (RGBA). False if the file could not be written.
bool WritePngFile(const std::string& path, int width, int height, int channels,
                  std::span<const std::uint8_t> zlibRows);

}  // namespace haybop

// PNG files read back by libpng, not by a reader of our own: a fault in our
// writer cannot hide behind the same fault in the reader.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace haybop {

struct PngPicture {
  int width = 0, height = 0;
  int channels = 0;  // of the file as written: 3 (RGB) or 4 (RGBA); others are refused
  std::vector<std::uint8_t> pixels;  // width * height * channels bytes, rows top first
};

// Nothing, with libpng's reason in why, where libpng will not read it.
std::optional<PngPicture> ReadPng(const std::string& path, std::string* why = nullptr);

}  // namespace haybop

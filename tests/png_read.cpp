#include "png_read.h"

#include <png.h>

namespace haybop {

std::optional<PngPicture> ReadPng(const std::string& path, std::string* why) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  const auto fail = [&](const char* what) -> std::optional<PngPicture> {
    if (why) *why = std::string(what) + ": " + image.message;
    png_image_free(&image);
    return std::nullopt;
  };
  if (png_image_begin_read_from_file(&image, path.c_str()) == 0) return fail("opening");
  // Read in the file's own layout, so that a wrong colour type shows.
  PngPicture picture;
  if (image.format == PNG_FORMAT_RGB) {
    picture.channels = 3;
  } else if (image.format == PNG_FORMAT_RGBA) {
    picture.channels = 4;
  } else {
    if (why) *why = "neither RGB nor RGBA";
    png_image_free(&image);
    return std::nullopt;
  }
  picture.width = static_cast<int>(image.width);
  picture.height = static_cast<int>(image.height);
  picture.pixels.resize(PNG_IMAGE_SIZE(image));
  if (png_image_finish_read(&image, nullptr, picture.pixels.data(), 0, nullptr) == 0)
    return fail("reading");
  // A warning is a damaged file too (a bad checksum of a chunk it skipped).
  if (image.warning_or_error != 0) return fail("warned");
  return picture;
}

}  // namespace haybop

// The artwork files are read once at start, each from the current directory
// if it is there, else from the installed folder. A file that cannot be
// used is replaced by the copy built into the game, so there is always
// something to draw and nothing is drawn from bytes that were never read;
// one line on standard error says which file and why. A file found in the
// installed folder is no news: nothing is said.
#include "artwork/artwork.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "artwork/builtin_art.h"
#include "artwork/sprites.h"
#include "device/graph.h"

namespace haybop {

namespace {

constexpr int kPictureRight = 449;
constexpr int kPictureBottom = 149;
constexpr std::size_t kPaletteRecordBytes = 17;

std::string installedFolder;

// The current directory's file; where it has none, the installed folder's,
// if that has one. A file in the current directory is the player's choice
// even when it cannot be used.
std::filesystem::path Find(const char* name) {
  std::error_code error;
  if (installedFolder.empty() || std::filesystem::exists(std::filesystem::status(name, error)))
    return name;
  std::filesystem::path installed = std::filesystem::path(installedFolder) / name;
  if (std::filesystem::exists(std::filesystem::status(installed, error))) return installed;
  return name;
}

// The first `size` bytes of the file, or nothing with the reason in `problem`.
std::optional<std::vector<std::uint8_t>> ReadStart(const std::filesystem::path& name,
                                                   std::size_t size, std::string& problem) {
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::status(name, error);
  if (!std::filesystem::exists(status)) {
    problem = "missing";
    return std::nullopt;
  }
  if (std::filesystem::is_directory(status)) {
    problem = "is a directory";
    return std::nullopt;
  }
  if (!std::filesystem::is_regular_file(status)) {
    problem = "not a regular file";
    return std::nullopt;
  }
  std::ifstream file(name, std::ios::binary);
  if (!file) {
    problem = "cannot be read";
    return std::nullopt;
  }
  std::vector<std::uint8_t> bytes(size);
  file.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size));
  if (static_cast<std::size_t>(file.gcount()) != size) {
    problem = file.bad() ? "cannot be read" : "shorter than " + std::to_string(size) + " bytes";
    return std::nullopt;
  }
  return bytes;
}

void ReportFallback(const std::filesystem::path& name, const std::string& problem,
                    const char* what) {
  std::cerr << name.string() << ": " << problem << ", using the built-in " << what << "\n";
}

bool HoldsWholePicture(std::span<const std::uint8_t> bytes) {
  return bytes[0] == (kPictureRight & 0xff) && bytes[1] == (kPictureRight >> 8) &&
         bytes[2] == (kPictureBottom & 0xff) && bytes[3] == (kPictureBottom >> 8);
}

PaletteRecord ToRecord(std::span<const std::uint8_t> bytes) {
  PaletteRecord record;
  record.size = bytes[0];
  for (std::size_t i = 0; i < record.colors.size(); ++i) {
    record.colors[i] = static_cast<std::int8_t>(bytes[1 + i]);
  }
  return record;
}

void DrawPicture() {
  const std::size_t size = ImageSize(0, 0, kPictureRight, kPictureBottom);
  std::string problem;
  const std::filesystem::path file = Find(kArtworkPictureFile);
  std::optional<std::vector<std::uint8_t>> buffer = ReadStart(file, size, problem);
  if (buffer && !HoldsWholePicture(*buffer)) {
    problem = "header is not 449 x 149";
    buffer.reset();
  }
  if (buffer) {
    PutImage(0, 0, *buffer, NormalPut);
  } else {
    ReportFallback(file, problem, "picture");
    PutImage(0, 0, BuiltinPicture(), NormalPut);
  }
  // The buffer is given back here, right after drawing.
}

void ApplyPalette() {
  std::string problem;
  const std::filesystem::path file = Find(kArtworkPaletteFile);
  const std::optional<std::vector<std::uint8_t>> bytes =
      ReadStart(file, kPaletteRecordBytes, problem);
  if (bytes) {
    SetAllPalette(ToRecord(*bytes));
  } else {
    ReportFallback(file, problem, "palette");
    SetAllPalette(ToRecord(BuiltinPalette()));
  }
}

}  // namespace

void SetInstalledArtworkFolder(std::string folder) {
  installedFolder = std::move(folder);
}

void LoadArtwork() {
  SetActivePage(1);
  DrawPicture();
  ApplyPalette();
  CutSprites();
  SetActivePage(0);
}

void CutSprites() {
  SetActivePage(1);
  for (std::size_t id = 0; id < Sprites.size(); ++id) {
    const SpriteRect& r = kSpriteRects[id];
    Sprites[id] = Image(ImageSize(r.x1, r.y1, r.x2, r.y2));
    GetImage(r.x1, r.y1, r.x2, r.y2, Sprites[id].Bytes());
  }
}

}  // namespace haybop

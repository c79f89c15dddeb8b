// Looking at the screen in the game's tests: a pixel of either page, stand-in
// sprites whose pictures tell each sprite apart, and which sprite a spot shows.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "artwork/sprites.h"
#include "device/graph.h"
#include "device/image.h"
#include "device/screen.h"

namespace haybop::testing {

// The colour index at (x, y) on a page of the installed platform's screen.
inline int Pixel(int x, int y, int page = 0) {
  return ActiveScreen()
      .pages[static_cast<std::size_t>(page)][static_cast<std::size_t>(y * kScreenWidth + x)];
}

// The colour of a stand-in sprite's picture at (x, y) of it.
using SpritePicture = std::uint8_t (*)(int id, int x, int y);

// Diagonal stripes shifted by the sprite's id, so no two sprites agree on any
// pixel and a plain square matches none.
inline std::uint8_t Stripes(int id, int x, int y) {
  return static_cast<std::uint8_t>((id + x + 2 * y) % 16);
}

// Replaces a sprite with its picture, drawn in the top-left corner of the
// active page first: that corner is left scribbled on.
inline void InstallStandInSprite(SpriteId id, SpritePicture picture = Stripes) {
  const int w = SpriteWidth(id);
  const int h = SpriteHeight(id);
  Page& page = ActiveScreen().Active();
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      page[static_cast<std::size_t>(y * kScreenWidth + x)] = picture(id, x, y);
    }
  }
  Sprites[static_cast<std::size_t>(id)] = Image::Grab(0, 0, w - 1, h - 1);
}

inline void InstallStandInSprites(SpritePicture picture = Stripes) {
  for (int id = 0; id < kSpriteCount; ++id) {
    InstallStandInSprite(static_cast<SpriteId>(id), picture);
  }
}

// Whether page 0 shows the stand-in sprite with its top-left corner at
// (x, y); only its top `rows` rows where something is drawn over the rest.
inline bool ShowsSprite(int x, int y, SpriteId id, SpritePicture picture = Stripes,
                        std::optional<int> rows = std::nullopt) {
  for (int dy = 0; dy < rows.value_or(SpriteHeight(id)); ++dy) {
    for (int dx = 0; dx < SpriteWidth(id); ++dx) {
      if (Pixel(x + dx, y + dy) != picture(id, dx, dy)) return false;
    }
  }
  return true;
}

// Which stand-in sprite, if any, sits with its top-left corner at (x, y).
inline std::optional<SpriteId> SpriteAt(int x, int y, SpritePicture picture = Stripes) {
  for (int id = 0; id < kSpriteCount; ++id) {
    if (ShowsSprite(x, y, static_cast<SpriteId>(id), picture)) return static_cast<SpriteId>(id);
  }
  return std::nullopt;
}

// Keeps the sprite table as it was and puts it back at the end of a test.
class SavedSprites {
 public:
  SavedSprites() : saved_(Sprites) {}
  ~SavedSprites() { Sprites = saved_; }
  SavedSprites(const SavedSprites&) = delete;
  SavedSprites& operator=(const SavedSprites&) = delete;

 private:
  std::array<Image, kSpriteCount> saved_;
};

}  // namespace haybop::testing

// The sprite table: sixteen images cut once at start-up from the artwork
// picture, and never changed afterwards.
#pragma once

#include <array>

#include "device/image.h"
#include "farm/geometry.h"

namespace haybop {

enum SpriteId : int {
  BarnDan,
  BarnStan,
  FaceDan,
  FaceDanLost,
  FaceDanWon,
  FaceStan,
  FaceStanLost,
  FaceStanWon,
  FaceDanAiming,
  FaceDanOwnGoal,
  FaceDanGloat,
  FaceStanAiming,
  FaceStanOwnGoal,
  FaceStanGloat,
  CowEast,
  CowWest,
  kSpriteCount
};

struct SpriteRect {
  int x1, y1, x2, y2;
};

// Where each sprite is cut from the 450 x 150 picture, corners included.
inline constexpr std::array<SpriteRect, kSpriteCount> kSpriteRects = {{
    {0, 0, 49, 49},        // BarnDan
    {0, 50, 49, 99},       // BarnStan
    {50, 0, 99, 49},       // FaceDan
    {50, 50, 99, 99},      // FaceDanLost
    {50, 100, 99, 149},    // FaceDanWon
    {100, 0, 149, 49},     // FaceStan
    {100, 50, 149, 99},    // FaceStanLost
    {100, 100, 149, 149},  // FaceStanWon
    {150, 0, 199, 49},     // FaceDanAiming
    {150, 50, 199, 99},    // FaceDanOwnGoal
    {150, 100, 199, 149},  // FaceDanGloat
    {200, 0, 249, 49},     // FaceStanAiming
    {200, 50, 249, 99},    // FaceStanOwnGoal
    {200, 100, 249, 149},  // FaceStanGloat
    {32, 100, 48, 111},    // CowEast
    {1, 100, 17, 111},     // CowWest
}};

constexpr int SpriteWidth(SpriteId id) {
  return kSpriteRects[id].x2 - kSpriteRects[id].x1 + 1;
}
constexpr int SpriteHeight(SpriteId id) {
  return kSpriteRects[id].y2 - kSpriteRects[id].y1 + 1;
}

// The farm is laid out for barns and portraits of these sizes; the faces
// are the ids from FaceDan to FaceStanGloat.
constexpr bool SpritesFitTheFarm() {
  for (int id = BarnDan; id <= BarnStan; ++id) {
    const auto sprite = static_cast<SpriteId>(id);
    if (SpriteWidth(sprite) != kBarnSize || SpriteHeight(sprite) != kBarnSize) return false;
  }
  for (int id = FaceDan; id <= FaceStanGloat; ++id) {
    const auto sprite = static_cast<SpriteId>(id);
    if (SpriteWidth(sprite) != kPortraitSize || SpriteHeight(sprite) != kPortraitSize) return false;
  }
  return true;
}
static_assert(SpritesFitTheFarm());

extern std::array<Image, kSpriteCount> Sprites;

// Draws a sprite with its top-left corner at (x, y), in copy mode.
void PutSprite(int x, int y, SpriteId id);

// Shows both farmers' moods at their portrait spots.
void PutPortraits(SpriteId danFace, SpriteId stanFace);

}  // namespace haybop

// The sprite table: sixteen images cut once at start-up from the artwork
// picture, and never changed afterwards; and where the portraits stand.
#pragma once

#include <array>

#include "device/image.h"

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

extern std::array<Image, kSpriteCount> Sprites;

// Draws a sprite with its top-left corner at (x, y), in copy mode.
void PutSprite(int x, int y, SpriteId id);

// The farmers' portraits stand in the top corners of the field, two pixels in.
inline constexpr int kPortraitSize = 50;
inline constexpr int kPortraitTop = 2;
inline constexpr int kDanPortraitX = 2;
int StanPortraitX();

// Shows both farmers' moods in their corners.
void PutPortraits(SpriteId danFace, SpriteId stanFace);

}  // namespace haybop

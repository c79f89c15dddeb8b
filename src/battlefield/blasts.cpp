#include "battlefield/blasts.h"

#include "artwork/sprites.h"
#include "device/graph.h"
#include "device/platform.h"
#include "farm/colors.h"
#include "farm/geometry.h"
#include "sound/sound.h"

namespace haybop {

namespace {

constexpr int kGroundRings = 15;
constexpr int kBarnRings = 50;
// A machine of today would draw the rings faster than a frame; a fixed time
// per white ring lets them be seen: about a fifth of a second for a landing,
// half a second for a barn.
constexpr unsigned kGroundRingMs = 13;
constexpr unsigned kBarnRingMs = 10;
// The speaker noise of each blast: a fresh random tone below this per ring.
constexpr unsigned kGroundToneRange = 200;
constexpr unsigned kBarnToneRange = 100;

constexpr int kLoserFrames = 25;
constexpr unsigned kLoserFrameMs = 100;

// White rings growing out of the centre, each with its crackle, then the same
// rings again in sky colour, so whatever they touched is blown away.
void Rings(int cx, int cy, int rings, unsigned toneRange, unsigned ringMs) {
  SetColor(kWhiteColor);
  for (int r = 1; r <= rings; ++r) {
    Circle(cx, cy, r);
    // The random tone is only drawn when it is played, so the landscapes that
    // follow do not depend on the sound switch.
    if (SoundOn) Sound(static_cast<int>(Random(toneRange)));
    Delay(ringMs);
  }
  NoSound();
  SetColor(kSkyColor);
  for (int r = 1; r <= rings; ++r) Circle(cx, cy, r);
}

}  // namespace

void GroundBlast(int x, int y, Player shooter) {
  // The middle of the cow's last image, which trails behind its nose.
  constexpr int kHalfCow = SpriteWidth(CowEast) / 2;
  const int cx = shooter == kFarmerDan ? x - kHalfCow : x + kHalfCow;
  const int cy = y - SpriteHeight(CowEast) / 2;
  Rings(cx, cy, kGroundRings, kGroundToneRange, kGroundRingMs);
  SetFillStyle(SolidFill, kSkyColor);
  PieSlice(cx, cy, 0, 360, kGroundRings);
}

void BarnBlast(int x, int y, Player shooter) {
  const bool danBarn = x < GetMaxX() / 2;
  const bool danShot = shooter == kFarmerDan;
  SpriteId danFace;
  SpriteId stanFace;
  if (danBarn) {
    danFace = danShot ? FaceDanOwnGoal : FaceDanLost;
    stanFace = danShot ? FaceStanGloat : FaceStanWon;
  } else {
    danFace = danShot ? FaceDanWon : FaceDanGloat;
    stanFace = danShot ? FaceStanLost : FaceStanOwnGoal;
  }
  PutPortraits(danFace, stanFace);

  Rings(x, y, kBarnRings, kBarnToneRange, kBarnRingMs);
  SetFillStyle(SolidFill, kSkyColor);
  const int half = kBarnSize / 2;
  Bar(x - half, y - half, x + half, y + half);
}

void LoserAnimation(std::uint16_t danScore, std::uint16_t stanScore) {
  const bool stanLost = danScore > stanScore;
  const Player loser = stanLost ? kFarmerStan : kFarmerDan;
  const ScreenPoint portrait = PortraitSpot(loser);
  const int px = portrait.x;
  const int py = portrait.y;
  const SpriteId ownGoal = stanLost ? FaceStanOwnGoal : FaceDanOwnGoal;
  const SpriteId lost = stanLost ? FaceStanLost : FaceDanLost;
  for (int i = 1; i <= kLoserFrames; ++i) {
    if (SoundOn) Sound(5 * i);
    PutSprite(px, py, i % 2 == 1 ? ownGoal : lost);
    Delay(kLoserFrameMs);
  }
  NoSound();
  // The loser's own face goes up like a barn he hit himself.
  const int half = kPortraitSize / 2;
  BarnBlast(px + half, py + half, loser);
}

}  // namespace haybop

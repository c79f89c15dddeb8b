#include "battlefield/blasts.h"

#include "artwork/sprites.h"
#include "device/graph.h"
#include "device/platform.h"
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
  SetColor(15);
  for (int r = 1; r <= rings; ++r) {
    Circle(cx, cy, r);
    // The random tone is only drawn when it is played, so the landscapes that
    // follow do not depend on the sound switch.
    if (SoundOn) Sound(static_cast<int>(Random(toneRange)));
    Delay(ringMs);
  }
  NoSound();
  SetColor(1);
  for (int r = 1; r <= rings; ++r) Circle(cx, cy, r);
}

}  // namespace

void GroundBlast(int x, int y, int shooter) {
  // The middle of the cow's last image, which trails behind its nose.
  const int cx = shooter == 1 ? x - 8 : x + 8;
  const int cy = y - 6;
  Rings(cx, cy, kGroundRings, kGroundToneRange, kGroundRingMs);
  SetFillStyle(SolidFill, 1);
  PieSlice(cx, cy, 0, 360, kGroundRings);
}

void BarnBlast(int x, int y, int shooter) {
  const bool danBarn = x < GetMaxX() / 2;
  const bool danShot = shooter == 1;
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
  SetFillStyle(SolidFill, 1);
  const int half = kPortraitSize / 2;
  Bar(x - half, y - half, x + half, y + half);
}

void LoserAnimation(std::uint16_t danScore, std::uint16_t stanScore) {
  const bool stanLost = danScore > stanScore;
  const int px = stanLost ? StanPortraitX() : kDanPortraitX;
  const int py = kPortraitTop;
  const SpriteId ownGoal = stanLost ? FaceStanOwnGoal : FaceDanOwnGoal;
  const SpriteId lost = stanLost ? FaceStanLost : FaceDanLost;
  for (int i = 1; i <= kLoserFrames; ++i) {
    if (SoundOn) Sound(5 * i);
    PutSprite(px, py, i % 2 == 1 ? ownGoal : lost);
    Delay(kLoserFrameMs);
  }
  NoSound();
  const int half = kPortraitSize / 2;
  BarnBlast(px + half, py + half, stanLost ? 2 : 1);
}

}  // namespace haybop

/*
 * Holds the sprite table and draws from it in copy mode; CutSprites must have filled it before
 * either drawing function is called.
 */
#include "artwork/sprites.h"

#include "device/graph.h"

namespace haybop {

std::array<Image, kSpriteCount> Sprites;

void PutSprite(int x, int y, SpriteId id) {
  PutImage(x, y, Sprites[static_cast<std::size_t>(id)], NormalPut);
}

void PutPortraits(SpriteId danFace, SpriteId stanFace) {
  const ScreenPoint dan = PortraitSpot(kFarmerDan);
  const ScreenPoint stan = PortraitSpot(kFarmerStan);
  PutSprite(dan.x, dan.y, danFace);
  PutSprite(stan.x, stan.y, stanFace);
}

}  // namespace haybop

#include "artwork/sprites.h"

#include "device/graph.h"

namespace haybop {

std::array<Image, kSpriteCount> Sprites;

void PutSprite(int x, int y, SpriteId id) {
  PutImage(x, y, Sprites[static_cast<std::size_t>(id)], NormalPut);
}

int StanPortraitX() {
  // As far in from the last column as Farmer Dan's is from the first.
  return GetMaxX() - kPortraitSize - kDanPortraitX;
}

void PutPortraits(SpriteId danFace, SpriteId stanFace) {
  PutSprite(kDanPortraitX, kPortraitTop, danFace);
  PutSprite(StanPortraitX(), kPortraitTop, stanFace);
}

}  // namespace haybop

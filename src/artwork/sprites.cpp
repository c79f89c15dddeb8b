#include "artwork/sprites.h"

#include "device/graph.h"

namespace haybop {

std::array<Image, kSpriteCount> Sprites;

void PutSprite(int x, int y, SpriteId id) {
  PutImage(x, y, Sprites[static_cast<std::size_t>(id)], NormalPut);
}

}  // namespace haybop

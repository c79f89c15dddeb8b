#include "device/palette.h"

namespace haybop {

Rgb EgaToRgb(int egaValue) {
  // Each channel has a two-thirds bit (0-2) and a one-third bit (3-5).
  auto channel = [egaValue](int strongBit, int weakBit) {
    return static_cast<std::uint8_t>(((egaValue >> strongBit) & 1) * 170 +
                                     ((egaValue >> weakBit) & 1) * 85);
  };
  return Rgb{channel(2, 5), channel(1, 4), channel(0, 3)};
}

}  // namespace haybop

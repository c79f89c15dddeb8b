// The palette record of FARM.PAL and EGA colour values.
#pragma once

#include <array>
#include <cstdint>

namespace haybop {

// A count of how many entries apply (above 16 counts as 16), then one signed
// entry per colour index; a negative entry leaves its colour as it was.
struct PaletteRecord {
  std::uint8_t size = 0;
  std::array<std::int8_t, 16> colors{};
};

struct Rgb {
  std::uint8_t r = 0, g = 0, b = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

// EGA colour value (low 6 bits count): bits 0-2 blue, green, red at two
// thirds, bits 3-5 at one third.
Rgb EgaToRgb(int egaValue);

}  // namespace haybop

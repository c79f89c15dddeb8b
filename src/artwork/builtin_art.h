// The artwork compiled into the game, for when FARM.SHP or FARM.PAL cannot
// be used: the picture and the palette record, byte for byte as the files.
#pragma once

#include <cstdint>
#include <span>

namespace haybop {

std::span<const std::uint8_t> BuiltinPicture();  // 34,206 bytes
std::span<const std::uint8_t> BuiltinPalette();  // 17 bytes

}  // namespace haybop

// Turning a page of palette indices into pixels for a display or a file.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "device/screen.h"

namespace haybop {

// 0xAARRGGBB for each of the 16 colour indices, from the screen's palette.
std::array<std::uint32_t, kColorCount> PaletteArgb(const Screen& screen);

// Page p as kPageBytes pixels of 0xAARRGGBB (out must hold kPageBytes).
void PageToArgb(const Screen& screen, int page, std::span<std::uint32_t> out);

}  // namespace haybop

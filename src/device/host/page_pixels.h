// Turning a page of palette indices into pixels for a display or a file.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "device/screen.h"

namespace haybop {

using EgaPalette = std::array<std::uint8_t, kColorCount>;

// 0xAARRGGBB for each of the 16 colour indices, from a palette of EGA values.
std::array<std::uint32_t, kColorCount> PaletteArgb(const EgaPalette& palette);
std::array<std::uint32_t, kColorCount> PaletteArgb(const Screen& screen);

// A page through a palette as kPageBytes pixels of 0xAARRGGBB (out must hold
// kPageBytes; fewer are written to a shorter one).
void PageToArgb(const Page& page, const EgaPalette& palette, std::span<std::uint32_t> out);
// A page through 16 colours given as the pixels are to hold them, in any
// byte order (a canvas wants R, G, B, A in memory), with the same bounds.
void PageToPixels(const Page& page, const std::array<std::uint32_t, kColorCount>& colors,
                  std::span<std::uint32_t> out);
// Page p of the screen, through its palette.
void PageToArgb(const Screen& screen, int page, std::span<std::uint32_t> out);

}  // namespace haybop

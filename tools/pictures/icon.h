// The desktop icon: Farmer Dan's barn with a cow sailing over it, drawn by
// the game's own routines on the virtual platform, the sky left see-through.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace haybop::pictures {

// The drawing's own size, one pixel of the game's screen per icon pixel.
inline constexpr int kIconArtSize = 64;

// Sizes the drawing blurs at, redrawn by hand as grids in the sprites'
// format: <grids folder>/haybop-<size>.txt (assets/icons/).
inline constexpr int kHandDrawnIconSizes[] = {16, 24};

// The icon at size x size as 0xAARRGGBB pixels, alpha not premultiplied,
// rows top first. Multiples of kIconArtSize repeat the drawing's pixels,
// the hand-drawn sizes come from their grids, and the other sizes take
// each pixel as the average of the drawing's pixels it covers. The colours
// are the artwork's palette. Throws std::runtime_error if a grid is
// missing or not valid.
std::vector<std::uint32_t> IconArgb(int size, const std::string& gridsDir);

// The drawing as an SVG, one square per pixel.
std::string IconSvg();

// A C++ source that defines what window_icon.h declares, with
// argb (size x size pixels, as IconArgb gives them) as the window's icon.
std::string WindowIconSource(const std::vector<std::uint32_t>& argb, int size);

}  // namespace haybop::pictures

// The game's icon for its window, compiled in (haybop_icon) so that nothing
// is read at run time. The build draws it from the same art as the desktop
// icons (tools/pictures), at the size of packaging/haybop-48.png.
#pragma once

#include <cstdint>
#include <span>

namespace haybop {

// WindowIconSize() x WindowIconSize() pixels of 0xAARRGGBB (SDL's
// ARGB8888), alpha not premultiplied, rows top first.
std::span<const std::uint32_t> WindowIconPixels();
int WindowIconSize();

}  // namespace haybop

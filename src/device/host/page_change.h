// What of page 0 a platform must show anew: only where the drawing
// operations drew since it last looked (Screen::TakeTouched) is compared
// with the page on show, and only the rows that differ count. Every
// platform that shows the page finds its changes so, and copies them over.
#pragma once

#include "device/screen.h"

namespace haybop {

// Copies the rows and columns of area from one page to another.
void CopyArea(const Page& from, Page& to, const Area& area);
// The rows of area where a and b differ, as wide as area; empty where none do.
Area Differing(const Page& a, const Page& b, const Area& area);

}  // namespace haybop

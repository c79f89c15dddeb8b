/*
 * Copies and compares one rectangle of two pages a row at a time; its edges are inclusive, so
 * columns 3 to 5 are 3 bytes a row.
 */
#include "device/host/page_change.h"

#include <cstring>

namespace haybop {

void CopyArea(const Page& from, Page& to, const Area& area) {
  if (area.Empty()) return;
  const auto width = static_cast<std::size_t>(area.right - area.left + 1);
  for (int y = area.top; y <= area.bottom; ++y) {
    const std::size_t start = static_cast<std::size_t>(y) * kScreenWidth + area.left;
    std::memcpy(to.data() + start, from.data() + start, width);
  }
}

Area Differing(const Page& a, const Page& b, const Area& area) {
  if (area.Empty()) return area;
  const auto width = static_cast<std::size_t>(area.right - area.left + 1);
  auto differs = [&](int y) {
    const std::size_t start = static_cast<std::size_t>(y) * kScreenWidth + area.left;
    return std::memcmp(a.data() + start, b.data() + start, width) != 0;
  };
  // Trimming stops at the first differing row from each side, so equal rows between them stay in:
  // if only 12 and 15 differ, the result is 12 to 15.
  Area rows = area;
  while (rows.top <= rows.bottom && !differs(rows.top)) ++rows.top;
  while (rows.bottom >= rows.top && !differs(rows.bottom)) --rows.bottom;
  return rows.Empty() ? Area{} : rows;
}

}  // namespace haybop

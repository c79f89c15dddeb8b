// Finding what of a page changed where the game drew, as every platform
// that shows the page does.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "device/host/page_change.h"

namespace haybop {
namespace {

// The row is widened to size_t before multiplying, so the index is worked out unsigned; x and y
// must lie on the page, as nothing checks them here.
void Set(Page& page, int x, int y, std::uint8_t color) {
  page[static_cast<std::size_t>(y) * kScreenWidth + static_cast<std::size_t>(x)] = color;
}

TEST(PageChangeTest, OnlyTheRowsThatDifferWithinWhereTheGameDrewCount) {
  struct Case {
    const char* what;
    std::vector<std::array<int, 2>> pixels;  // x, y set to a new colour
    Area touched;
    Area changed;
  };
  // Edges are inclusive, so this is 100 pixels wide and 50 rows high. Only the rows are narrowed:
  // a single changed pixel at (150, 70) gives row 70 across the full width of the box, from 100 to
  // 199.
  const Area box{100, 50, 199, 99};
  const Case cases[] = {
      {"nothing drawn", {}, Area{}, Area{}},
      {"drawn over with the same colours", {}, box, Area{}},
      {"one pixel", {{150, 70}}, box, Area{100, 70, 199, 70}},
      {"the first and last rows differ, the middle not",
       {{100, 50}, {199, 99}},
       box,
       Area{100, 50, 199, 99}},
      {"a change outside where the game drew is not looked for", {{300, 70}}, box, Area{}},
      {"the whole page",
       {{0, 0}, {kScreenWidth - 1, kScreenHeight - 1}},
       Area::Whole(),
       Area::Whole()},
  };
  for (const Case& c : cases) {
    // Both pages start as all zeros, so the pixels set to 9 are the only differences.
    Page shown{};
    Page now{};
    for (const auto& [x, y] : c.pixels) Set(now, x, y, 9);
    EXPECT_EQ(Differing(now, shown, c.touched), c.changed) << c.what;
  }
}

TEST(PageChangeTest, CopyingAnAreaLeavesTheRestAsItWas) {
  Page from{};
  from.fill(9);
  Page to{};
  to.fill(1);
  // 20 pixels by 5 rows, touching no edge of the page, so a copy that strays by one in any
  // direction changes a 1 to a 9 and is caught.
  const Area area{10, 20, 29, 24};
  CopyArea(from, to, area);
  for (int y = 0; y < kScreenHeight; ++y) {
    for (int x = 0; x < kScreenWidth; ++x) {
      const bool inside = x >= area.left && x <= area.right && y >= area.top && y <= area.bottom;
      ASSERT_EQ(to[static_cast<std::size_t>(y) * kScreenWidth + static_cast<std::size_t>(x)],
                inside ? 9 : 1)
          << x << "," << y;
    }
  }
  // After the copy the area no longer differs.
  EXPECT_TRUE(Differing(from, to, area).Empty());
}

}  // namespace
}  // namespace haybop

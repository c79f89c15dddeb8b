#include <gtest/gtest.h>

#include "device/host/picture_fit.h"

namespace haybop {
namespace {

struct FitCase {
  int windowWidth, windowHeight, sourceHeight;
  PictureLayout expected;
};

class FitPictureTest : public testing::TestWithParam<FitCase> {};

TEST_P(FitPictureTest, PlacesA43PictureCrisply) {
  const FitCase& c = GetParam();
  const PictureLayout got = FitPicture(c.windowWidth, c.windowHeight, 640, c.sourceHeight);
  EXPECT_EQ(got.x, c.expected.x);
  EXPECT_EQ(got.y, c.expected.y);
  EXPECT_EQ(got.width, c.expected.width);
  EXPECT_EQ(got.height, c.expected.height);
  EXPECT_EQ(got.stageWidth, c.expected.stageWidth);
  EXPECT_EQ(got.stageHeight, c.expected.stageHeight);
}

INSTANTIATE_TEST_SUITE_P(Windows, FitPictureTest,
                         testing::Values(
                             // Whole-number row scales where they come close to the height.
                             FitCase{1280, 720, 350, {173, 10, 933, 700, 1280, 700}},
                             FitCase{1920, 1080, 350, {260, 15, 1400, 1050, 1920, 1050}},
                             FitCase{1024, 768, 350, {45, 34, 933, 700, 1280, 700}},
                             FitCase{2560, 1440, 350, {346, 20, 1867, 1400, 1920, 1400}},
                             // Too far from a whole scale: the full height, blended at row edges.
                             FitCase{1440, 900, 350, {120, 0, 1200, 900, 1280, 1050}},
                             FitCase{1920, 1080, 400, {240, 0, 1440, 1080, 1920, 1200}},
                             FitCase{1280, 720, 400, {160, 0, 960, 720, 1280, 800}},
                             // Twice the rows would fill only 83%: the full height instead.
                             FitCase{1280, 960, 400, {0, 0, 1280, 960, 1280, 1200}},
                             // Whole scales both ways: the stage is the target, nothing to blend.
                             FitCase{3200, 2400, 400, {0, 0, 3200, 2400, 3200, 2400}},
                             // A tall window: bars above and below; a tiny one still shows it all.
                             FitCase{800, 1000, 350, {0, 200, 800, 600, 1280, 700}},
                             FitCase{200, 100, 350, {33, 0, 133, 100, 640, 350}}));

TEST(FitPictureTest, NothingToShowInAnEmptyWindow) {
  for (const auto& [w, h] : {std::pair{0, 720}, std::pair{1280, 0}, std::pair{-5, -5}}) {
    const PictureLayout got = FitPicture(w, h, 640, 350);
    EXPECT_EQ(got.width, 0);
    EXPECT_EQ(got.height, 0);
  }
}

}  // namespace
}  // namespace haybop

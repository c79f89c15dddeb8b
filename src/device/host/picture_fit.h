// Where a picture goes in a window: shown at 4:3 whatever its pixel count,
// as large as fits, centred with black bars, and at a whole-number vertical
// scale where one comes close to filling the height, so rows stay even.
// Scaling is crisp in two stages: each pixel is first repeated a whole
// number of times (the stage), then the stage is fitted to the target,
// which blends only along pixel edges.
#pragma once

namespace haybop {

struct PictureLayout {
  int x = 0, y = 0, width = 0, height = 0;  // target in the window
  int stageWidth = 0, stageHeight = 0;      // the picture repeated to a whole multiple
};

// A picture of sourceWidth x sourceHeight in a window of windowWidth x windowHeight.
PictureLayout FitPicture(int windowWidth, int windowHeight, int sourceWidth, int sourceHeight);

}  // namespace haybop

#include "device/host/picture_fit.h"

#include <algorithm>

namespace haybop {

namespace {
// A whole-number scale is taken when it fills at least this share of the
// height that would fit; below it the bars would look too wide.
constexpr int kWholeScaleShare = 90;  // per cent

int CeilDiv(int a, int b) {
  return (a + b - 1) / b;
}
}  // namespace

PictureLayout FitPicture(int windowWidth, int windowHeight, int sourceWidth, int sourceHeight) {
  PictureLayout layout;
  if (windowWidth <= 0 || windowHeight <= 0 || sourceWidth <= 0 || sourceHeight <= 0) return layout;
  const int fitHeight = std::min(windowHeight, windowWidth * 3 / 4);
  const int whole = fitHeight / sourceHeight;
  int height = fitHeight;
  if (whole >= 1 && whole * sourceHeight * 100 >= fitHeight * kWholeScaleShare)
    height = whole * sourceHeight;
  const int width = std::min(windowWidth, (height * 4 + 1) / 3);
  if (height <= 0 || width <= 0) return layout;
  layout.width = width;
  layout.height = height;
  layout.x = (windowWidth - width) / 2;
  layout.y = (windowHeight - height) / 2;
  layout.stageWidth = sourceWidth * std::max(1, CeilDiv(width, sourceWidth));
  layout.stageHeight = sourceHeight * std::max(1, CeilDiv(height, sourceHeight));
  return layout;
}

}  // namespace haybop

// The picture, colour indices through a palette, scaled into the window's
// own pixels as picture_fit lays it
// out: each pixel repeated a whole number of times to the stage, then the
// stage fitted to the target with a linear blend of 8-bit weights, which
// mixes two neighbours only where a pixel's edge falls inside a target
// pixel. Done on the CPU so that a showing touches only the target pixels
// whose source changed, and hands the display nothing else.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "device/host/picture_fit.h"

namespace haybop {

// One target row or column: a blend of source pixels near and far, weight
// 0..255 on far, in 256ths.
struct ScaleTap {
  int near = 0, far = 0, weight = 0;
};

// The taps of a target of `target` pixels from a stage of `stage` pixels
// that repeats each of `source` pixels stage / source times.
std::vector<ScaleTap> ScaleTaps(int target, int stage, int source);

// The columns (or else the rows) of a picture of sourceWidth x sourceHeight
// laid out in a window of windowWidth x windowHeight, the way SDL's OpenGL
// renderer on a software rasterizer places them: ScaleTaps but where its
// single-precision texture coordinate rounds a weight within a hair of a
// half the other way.
std::vector<ScaleTap> WindowTaps(const PictureLayout& layout, int windowWidth, int windowHeight,
                                 int sourceWidth, int sourceHeight, bool columns);

// A rectangle of target pixels, x and y from the target's corner.
struct TargetRect {
  int x = 0, y = 0, width = 0, height = 0;
  bool Empty() const { return width <= 0 || height <= 0; }
};

class PictureScaler {
 public:
  // Sets up for a picture of sourceWidth x sourceHeight in a target of
  // targetWidth x targetHeight; cheap when nothing changed. True when it
  // changed, and with it what the target must show everywhere.
  bool Fit(int targetWidth, int targetHeight, int sourceWidth, int sourceHeight);
  const PictureLayout& Layout() const { return layout_; }
  const std::vector<ScaleTap>& Columns() const { return columns_; }
  const std::vector<ScaleTap>& Rows() const { return rows_; }

  // The target pixels that show any of the source pixels from left..right
  // by top..bottom (both included): what to redraw when they changed.
  TargetRect Reach(int left, int top, int right, int bottom) const;
  TargetRect Whole() const;

  // Draws the picture's part that falls in rect into target, a row every
  // pitch pixels; source is sourceWidth x sourceHeight colour indices, each
  // the 0xAARRGGBB of colors[index & 15].
  void Draw(std::span<const std::uint8_t> source, const std::array<std::uint32_t, 16>& colors,
            std::uint32_t* target, int pitch, const TargetRect& rect);
  // Paints the target black outside the picture.
  void DrawBars(std::uint32_t* target, int pitch) const;

 private:
  int targetWidth_ = 0, targetHeight_ = 0, sourceWidth_ = 0, sourceHeight_ = 0;
  PictureLayout layout_;
  std::vector<ScaleTap> columns_, rows_;
  std::vector<std::uint32_t> nearRow_, farRow_;  // source rows scaled across, for reuse
};

}  // namespace haybop

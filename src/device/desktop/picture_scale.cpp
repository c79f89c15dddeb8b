/*
 * Turns a picture of palette indexes into 32-bit pixels at the target's size, black bars around
 * it. Each source pixel is thought of as repeated a whole number of times onto a stage, and the
 * stage is blended to the picture's size; the stage is never built, since a tap per target column
 * and row names the two source pixels and their weight in 256ths. Fit works out layout and taps
 * and has to come before the rest. Reach then maps a changed part of the source to a target
 * rectangle for Draw, which blends across first and down second. Draw works in row buffers the
 * scaler owns, so one scaler serves one Draw at a time.
 */
#include "device/desktop/picture_scale.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace haybop {

namespace {

// Per channel (a * (256 - w) + b * w + 128) / 256, rounded, for two pixels
// of 0xAARRGGBB: two channels at a time, in the gaps between them.
std::uint32_t Blend(std::uint32_t a, std::uint32_t b, int weight) {
  if (weight == 0 || a == b) return a;
  const auto w = static_cast<std::uint32_t>(weight), v = 256 - w;
  // A channel's sum is at most 255 * 256 + 128 = 65408, which fits its 16 bits, so nothing carries
  // into the channel above. From 0 to 255 at weight 64 it gives (16320 + 128) >> 8 = 64.
  const std::uint32_t redBlue = ((a & 0xFF00FFU) * v + (b & 0xFF00FFU) * w + 0x800080U) >> 8;
  const std::uint32_t alphaGreen =
      ((a >> 8 & 0xFF00FFU) * v + (b >> 8 & 0xFF00FFU) * w + 0x800080U) >> 8;
  return (redBlue & 0xFF00FFU) | (alphaGreen & 0xFF00FFU) << 8;
}

}  // namespace

// Integer taps for one axis. With source 320, stage 640 and target 960, pixel 2 lies at 299/256 on
// the stage: stage pixels 1 and 2, so source pixels 0 and 1 at weight 43. When stage equals target
// each weight is 0. The stage has to be a whole multiple of the source, or the last indexes could
// pass the source's end.
std::vector<ScaleTap> ScaleTaps(int target, int stage, int source) {
  std::vector<ScaleTap> taps(static_cast<std::size_t>(std::max(target, 0)));
  if (target <= 0 || stage <= 0 || source <= 0) return taps;
  const int repeat = std::max(1, stage / source);
  for (int k = 0; k < target; ++k) {
    // Target pixel k's centre on the stage, less half a stage pixel, in
    // 256ths and rounded: (2k + 1) stage / 2 target - 1/2.
    const std::int64_t twice = (2 * std::int64_t{k} + 1) * stage * 256 - std::int64_t{target} * 256;
    const std::int64_t at =
        std::max<std::int64_t>(0, (twice + target) / (2 * std::int64_t{target}));
    const auto near = static_cast<int>(std::min<std::int64_t>(at >> 8, stage - 1));
    const int far = std::min(near + 1, stage - 1);
    ScaleTap& tap = taps[static_cast<std::size_t>(k)];
    tap.near = near / repeat;
    tap.far = far / repeat;
    // Two stage pixels repeated from the same source pixel have nothing to blend; weight 0 also
    // lets Draw skip the far row.
    tap.weight = tap.near == tap.far ? 0 : static_cast<int>(at & 255);
  }
  return taps;
}

std::vector<ScaleTap> WindowTaps(const PictureLayout& layout, int windowWidth, int windowHeight,
                                 int sourceWidth, int sourceHeight, bool columns) {
  const int target = columns ? layout.width : layout.height;
  const int stage = columns ? layout.stageWidth : layout.stageHeight;
  const int source = columns ? sourceWidth : sourceHeight;
  std::vector<ScaleTap> taps(static_cast<std::size_t>(std::max(target, 0)));
  if (layout.width <= 0 || layout.height <= 0 || stage <= 0 || source <= 0 || windowWidth <= 0 ||
      windowHeight <= 0)
    return taps;
  const int repeat = std::max(1, stage / source);
  // Single-precision steps, each rounded on its own, as the renderer takes
  // them: the quad's corners through the window's projection, the texture
  // coordinate's slope and its start from the top right corner (where it
  // is 1 across and 0 down), then one fused step per pixel.
  auto toWindow = [](int at, int size) {
    const float scale = 2.0F / static_cast<float>(size);
    const float half = static_cast<float>(size) / 2.0F;
    const float product = scale * static_cast<float>(at);
    const float clip = product - 1.0F;
    return std::fma(clip, half, half);
  };
  const float left = toWindow(layout.x, windowWidth);
  const float right = toWindow(layout.x + layout.width, windowWidth);
  const float top = toWindow(layout.y, windowHeight);
  const float bottom = toWindow(layout.y + layout.height, windowHeight);
  const float across = left - right, down = bottom - top;
  const float area = across * down;
  const float inverse = 1.0F / area;
  // The other axis cancels out of the area, leaving 1 / width for columns and 1 / height for rows;
  // fabs drops the minus sign that across brings.
  const float slope = std::fabs((columns ? down : across) * inverse);
  // The half pixel makes the whole number first + k stand for that pixel's centre.
  const float corner = (columns ? right : top) - 0.5F;
  const float cornerStep = slope * corner;
  const float start = (columns ? 1.0F : 0.0F) - cornerStep;
  const int first = columns ? layout.x : layout.y;
  const auto stageSize = static_cast<float>(stage);
  for (int k = 0; k < target; ++k) {
    const float coordinate = std::fma(slope, static_cast<float>(first + k), start);
    const float texel = coordinate * stageSize;
    // In 256ths, to the nearest (ties to even), less half a stage pixel.
    const long at = std::max(0L, std::lrint(texel * 256.0F) - 128L);
    const auto near = static_cast<int>(std::min<long>(at >> 8, stage - 1));
    const int far = std::min(near + 1, stage - 1);
    ScaleTap& tap = taps[static_cast<std::size_t>(k)];
    tap.near = near / repeat;
    tap.far = far / repeat;
    tap.weight = tap.near == tap.far ? 0 : static_cast<int>(at & 255);
  }
  return taps;
}

// Returns false, with everything kept, when no size changed; true means layout and taps are new
// and what was drawn by the old ones no longer fits.
bool PictureScaler::Fit(int targetWidth, int targetHeight, int sourceWidth, int sourceHeight) {
  if (targetWidth == targetWidth_ && targetHeight == targetHeight_ && sourceWidth == sourceWidth_ &&
      sourceHeight == sourceHeight_)
    return false;
  targetWidth_ = targetWidth;
  targetHeight_ = targetHeight;
  sourceWidth_ = sourceWidth;
  sourceHeight_ = sourceHeight;
  layout_ = FitPicture(targetWidth, targetHeight, sourceWidth, sourceHeight);
  // Without a stage the renderer draws the picture unblended, the exact
  // taps' whole-number repeats.
  if (layout_.stageWidth == layout_.width && layout_.stageHeight == layout_.height) {
    columns_ = ScaleTaps(layout_.width, layout_.stageWidth, sourceWidth);
    rows_ = ScaleTaps(layout_.height, layout_.stageHeight, sourceHeight);
  } else {
    columns_ = WindowTaps(layout_, targetWidth, targetHeight, sourceWidth, sourceHeight, true);
    rows_ = WindowTaps(layout_, targetWidth, targetHeight, sourceWidth, sourceHeight, false);
  }
  nearRow_.assign(columns_.size(), 0);
  farRow_.assign(columns_.size(), 0);
  return true;
}

TargetRect PictureScaler::Whole() const {
  return TargetRect{layout_.x, layout_.y, layout_.width, layout_.height};
}

// Bounds are source pixels, right and bottom included. Blending widens the run: in the 320, 640,
// 960 case source column 1 alone reaches target columns 2 to 6, counted before the layout's offset
// is added.
TargetRect PictureScaler::Reach(int left, int top, int right, int bottom) const {
  // Taps only move forward, so the target pixels that use source pixels
  // low..high are one run.
  auto run = [](const std::vector<ScaleTap>& taps, int low, int high, int& first, int& count) {
    const auto begin =
        std::find_if(taps.begin(), taps.end(), [low](const ScaleTap& t) { return t.far >= low; });
    const auto end =
        std::find_if(begin, taps.end(), [high](const ScaleTap& t) { return t.near > high; });
    first = static_cast<int>(begin - taps.begin());
    count = static_cast<int>(end - begin);
  };
  TargetRect rect;
  if (left > right || top > bottom) return rect;
  run(columns_, left, right, rect.x, rect.width);
  run(rows_, top, bottom, rect.y, rect.height);
  if (rect.Empty()) return TargetRect{};
  rect.x += layout_.x;
  rect.y += layout_.y;
  return rect;
}

// The rect is in target coordinates and is clipped to the picture, so the bars stay untouched.
// Pitch counts pixels, not bytes.
void PictureScaler::Draw(std::span<const std::uint8_t> source,
                         const std::array<std::uint32_t, 16>& colors, std::uint32_t* target,
                         int pitch, const TargetRect& rect) {
  if (rect.Empty() || columns_.empty() ||
      source.size() < static_cast<std::size_t>(sourceWidth_) * sourceHeight_)
    return;
  const int x0 = std::max(rect.x, layout_.x) - layout_.x;
  const int x1 = std::min(rect.x + rect.width, layout_.x + layout_.width) - layout_.x;
  const int y0 = std::max(rect.y, layout_.y) - layout_.y;
  const int y1 = std::min(rect.y + rect.height, layout_.y + layout_.height) - layout_.y;
  if (x0 >= x1 || y0 >= y1) return;
  // A source row across the rect's columns, kept while the next target row
  // uses it again.
  auto across = [&](int row, std::vector<std::uint32_t>& out) {
    const std::uint8_t* in = source.data() + static_cast<std::size_t>(row) * sourceWidth_;
    for (int k = x0; k < x1; ++k) {
      const ScaleTap& tap = columns_[static_cast<std::size_t>(k)];
      out[static_cast<std::size_t>(k)] =
          Blend(colors[in[tap.near] & 15U], colors[in[tap.far] & 15U], tap.weight);
    }
  };
  // No row is carried over from an earlier call, whose colours, source or columns may have been
  // different.
  int nearRow = -1, farRow = -1;
  for (int k = y0; k < y1; ++k) {
    const ScaleTap& tap = rows_[static_cast<std::size_t>(k)];
    if (tap.near != nearRow) {
      // Going down, the old far row often becomes the near one: after rows 0 and 1 come 1 and 2.
      // Swapping saves blending it again, and -1 marks the other buffer as free to refill.
      if (tap.near == farRow) {
        std::swap(nearRow_, farRow_);
        farRow = -1;
      } else {
        across(tap.near, nearRow_);
      }
      nearRow = tap.near;
    }
    std::uint32_t* out = target + static_cast<std::ptrdiff_t>(layout_.y + k) * pitch + layout_.x;
    if (tap.weight == 0) {
      std::memcpy(out + x0, nearRow_.data() + x0, static_cast<std::size_t>(x1 - x0) * 4);
      continue;
    }
    if (tap.far != farRow) {
      across(tap.far, farRow_);
      farRow = tap.far;
    }
    for (int i = x0; i < x1; ++i) {
      const auto at = static_cast<std::size_t>(i);
      out[i] = Blend(nearRow_[at], farRow_[at], tap.weight);
    }
  }
}

// Fills only what lies outside the picture, in opaque black; with no picture width, every row is
// filled whole.
void PictureScaler::DrawBars(std::uint32_t* target, int pitch) const {
  constexpr std::uint32_t kBlack = 0xFF000000U;
  for (int y = 0; y < targetHeight_; ++y) {
    std::uint32_t* row = target + static_cast<std::ptrdiff_t>(y) * pitch;
    if (y < layout_.y || y >= layout_.y + layout_.height || layout_.width <= 0) {
      std::fill_n(row, targetWidth_, kBlack);
      continue;
    }
    std::fill_n(row, layout_.x, kBlack);
    const int right = layout_.x + layout_.width;
    std::fill_n(row + right, targetWidth_ - right, kBlack);
  }
}

}  // namespace haybop

// The graphics mode, the drawing state and the rectangular primitives.
#include "device/graph.h"

#include <algorithm>
#include <cstring>

#include "device/draw_span.h"
#include "device/platform.h"

namespace haybop {

Screen& ActiveScreen() {
  return InstalledPlatform().GetScreen();
}

void InitGraph(int& /*driver*/, int& /*mode*/, std::string_view /*path*/) {
  // The one mode we have is opened as asked: there is no adapter to probe
  // and no driver file to read.
  Screen& screen = ActiveScreen();
  std::string reason;
  // On failure only the open flag, the result and the reason change; pages, colours and palette
  // stay as they were. An empty reason gets a general text, so GraphErrorReason has something to
  // say after any failed start.
  if (!InstalledPlatform().OpenGraphics(reason)) {
    screen.graphicsOpen = false;
    screen.graphResult = grNotDetected;
    screen.graphError = reason.empty() ? std::string("graphics mode not available") : reason;
    return;
  }
  for (Page& page : screen.pages) page.fill(0);
  // Both pages were just cleared, so each is marked as changed all over.
  screen.touched.fill(Area::Whole());
  screen.activePage = 0;
  screen.color = 15;
  screen.fillColor = 15;
  screen.text = TextStyle{DefaultFont, HorizDir, 1};
  screen.palette = kDefaultPalette;
  // The version goes up even if the palette was already the default one, so whoever compares
  // versions takes it up again.
  ++screen.paletteVersion;
  screen.graphResult = grOk;
  screen.graphError.clear();
  screen.graphicsOpen = true;
}

int GraphResult() {
  return ActiveScreen().graphResult;
}

std::string_view GraphErrorReason() {
  return ActiveScreen().graphError;
}

void CloseGraph() {
  Screen& screen = ActiveScreen();
  // A second close, or one after a failed InitGraph, does not reach the platform.
  if (!screen.graphicsOpen) return;
  InstalledPlatform().CloseGraphics();
  screen.graphicsOpen = false;
}

int GetMaxX() {
  return kScreenWidth - 1;
}
int GetMaxY() {
  return kScreenHeight - 1;
}

void SetActivePage(int page) {
  // Any other page number is ignored, so the page drawn to stays the last valid one.
  if (page == 0 || page == 1) ActiveScreen().activePage = page;
}

void ClearDevice() {
  Screen& screen = ActiveScreen();
  screen.Active().fill(0);
  screen.Touch(0, 0, kScreenWidth - 1, kScreenHeight - 1);
}

void SetColor(int color) {
  // Keeps the low four bits: 16 becomes 0 and -1 becomes 15, so the colour fits a pixel's 0..15.
  ActiveScreen().color = color & 15;
}

void SetFillStyle(int /*pattern*/, int color) {
  // Every fill the game asks for is solid.
  ActiveScreen().fillColor = color & 15;
}

void SetTextStyle(int font, int direction, int size) {
  // The whole style is replaced, user scale included, so SetUserCharSize has to come after this
  // call to have an effect.
  ActiveScreen().text = TextStyle{font, direction, size};
}

void SetUserCharSize(int multX, int divX, int multY, int divY) {
  // All four are checked before any is stored, so a bad value cannot leave half a scale behind,
  // and no divisor can be 0.
  for (const int factor : {multX, divX, multY, divY}) {
    if (factor < 1 || factor > kMaxCharFactor) return;
  }
  TextStyle& text = ActiveScreen().text;
  text.multX = multX;
  text.divX = divX;
  text.multY = multY;
  text.divY = divY;
}

void Bar(int x1, int y1, int x2, int y2) {
  Screen& screen = ActiveScreen();
  // Corners may come in any order and are cut to the screen: x from 700 to -10 becomes 0..639. A
  // bar wholly to the right, 650..700, becomes 650..639 and is dropped by the test below.
  const int left = std::max(std::min(x1, x2), 0);
  const int right = std::min(std::max(x1, x2), kScreenWidth - 1);
  const int top = std::max(std::min(y1, y2), 0);
  const int bottom = std::min(std::max(y1, y2), kScreenHeight - 1);
  if (left > right || top > bottom) return;
  screen.Touch(left, top, right, bottom);
  std::uint8_t* pixels = screen.Active().data();
  const auto color = static_cast<std::uint8_t>(screen.fillColor);
  if (left == 0 && right == kScreenWidth - 1) {
    // Whole rows are one run of memory.
    std::memset(pixels + top * kScreenWidth, color,
                static_cast<std::size_t>(bottom - top + 1) * kScreenWidth);
    return;
  }
  const auto width = static_cast<std::size_t>(right - left + 1);
  for (int y = top; y <= bottom; ++y) std::memset(pixels + y * kScreenWidth + left, color, width);
}

void Rectangle(int x1, int y1, int x2, int y2) {
  Screen& screen = ActiveScreen();
  Page& page = screen.Active();
  const auto color = static_cast<std::uint8_t>(screen.color);
  // The edges are not clamped here as in Bar: a side that lies off screen must vanish, not be
  // drawn along the screen's border. DrawSpan and DrawColumn do the cutting.
  const std::int64_t left = std::min(x1, x2), right = std::max(x1, x2);
  const std::int64_t top = std::min(y1, y2), bottom = std::max(y1, y2);
  screen.Touch(left, top, right, bottom);
  DrawSpan(page, left, right, top, color);
  DrawSpan(page, left, right, bottom, color);
  DrawColumn(page, left, top, bottom, color);
  DrawColumn(page, right, top, bottom, color);
}

int GetPixel(int x, int y) {
  // Off screen reads as colour 0, the same as a cleared pixel.
  if (!Screen::OnScreen(x, y)) return 0;
  return ActiveScreen().Active()[static_cast<std::size_t>(y * kScreenWidth + x)];
}

void SetAllPalette(const PaletteRecord& record) {
  Screen& screen = ActiveScreen();
  // The record's own size is capped, so a larger one cannot write past the palette.
  const int count = std::min<int>(record.size, kColorCount);
  for (int i = 0; i < count; ++i) {
    // A negative entry leaves that colour as it is.
    const int entry = record.colors[static_cast<std::size_t>(i)];
    if (entry >= 0)
      screen.palette[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(entry & 63);
  }
  // One bump for the whole record: the presenter shows all of it at once.
  ++screen.paletteVersion;
}

}  // namespace haybop

// The text console as pixels: 80 x 25 cells of 8 x 16 (the 8 x 8 glyphs
// with every row doubled), in the 16 PC text colours, with blinking text.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "device/console.h"

namespace haybop {

inline constexpr int kCellWidth = 8;
inline constexpr int kCellHeight = 16;
inline constexpr int kConsoleWidth = TextConsole::kColumns * kCellWidth;  // 640
inline constexpr int kConsoleHeight = TextConsole::kRows * kCellHeight;   // 400
inline constexpr int kConsolePixels = kConsoleWidth * kConsoleHeight;

// The PC text colours as 0xAARRGGBB.
extern const std::array<std::uint32_t, 16> kTextColors;

// PC text blinks every 32 frames of 70 Hz: shown for this long, then hidden
// as long, counted on whatever clock the platform presents by.
inline constexpr std::int64_t kConsoleBlinkUs = 457000;
// Whether blinking text shows at nowUs, and when that next changes.
inline bool ConsoleBlinkOn(std::int64_t nowUs) {
  return (nowUs / kConsoleBlinkUs) % 2 == 0;
}
inline std::int64_t NextConsoleBlinkUs(std::int64_t nowUs) {
  return (nowUs / kConsoleBlinkUs + 1) * kConsoleBlinkUs;
}

// Blinking text shows in its colour while blinkOn and as background
// otherwise. out holds kConsolePixels.
void DrawConsole(const TextConsole& console, bool blinkOn, std::span<std::uint32_t> out);
// The same as indices into kTextColors, a byte a pixel.
void DrawConsoleIndices(const TextConsole& console, bool blinkOn, std::span<std::uint8_t> out);

// Whether the blink changes anything to see: blinking cells that are blank
// look the same either way, and need not be drawn again.
bool ShowsBlinkingText(const TextConsole& console);

}  // namespace haybop

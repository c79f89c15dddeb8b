// Shared key handling: the flush, the F10 rule and the exit path. They sit in
// the device layer because every screen and the flight use them.
#pragma once

#include <cstdint>

namespace haybop {

inline constexpr std::uint8_t kKeyExtended = 0;
inline constexpr std::uint8_t kKeyEnter = 13;
inline constexpr std::uint8_t kKeyBackspace = 8;
inline constexpr std::uint8_t kKeyEscape = 27;
inline constexpr std::uint8_t kScanF10 = 68;
inline constexpr std::uint8_t kScanUp = 72;
inline constexpr std::uint8_t kScanDown = 80;
inline constexpr std::uint8_t kScanLeft = 75;
inline constexpr std::uint8_t kScanRight = 77;

// A key as read: ch is the character, or 0 for an extended key whose scan
// code follows in scan.
struct GameKey {
  std::uint8_t ch = 0;
  std::uint8_t scan = 0;
  bool Extended() const { return ch == kKeyExtended; }
};

// Discards every waiting keystroke, both halves of extended keys included.
void FlushKeyboard();

// Reads one key; a 0 is followed at once by a second read, and F10 leaves
// through ShowExitScreen.
GameKey ReadGameKey();

// Leaves graphics, shows the exit notice, waits for a key, ends with 0.
[[noreturn]] void ShowExitScreen();

}  // namespace haybop

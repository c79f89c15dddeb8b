// Shared key handling: the flush and the F10 rule. They sit in the device
// layer because every screen and the flight read keys; where F10 leads is
// the shell's to say, so it installs its exit path here.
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

// Reads one key; a 0 is followed at once by a second read, and F10 takes
// the exit path.
GameKey ReadGameKey();

// Where F10 leads. The path must not return; the shell installs its exit
// notice at start-up, before anything reads a key. Installing nullptr puts
// back the plain way out. Returns the path that was installed before.
using ExitPath = void (*)();
ExitPath InstallExitPath(ExitPath path);
// The installed exit path, or with none (or one that returns) the end of
// the program with status 0.
[[noreturn]] void TakeExitPath();

}  // namespace haybop

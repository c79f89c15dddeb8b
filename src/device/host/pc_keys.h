// Key presses as the PC's keyboard gave them to a program: a character, or
// 0 and a scan code for a key without one, with Shift, Ctrl and Alt giving
// their own codes. Each platform names the key pressed (HostKey) and its
// modifiers; this unit says what the game reads, and takes the host's own
// keys (full screen, volume) before the game can see them. Printable
// characters come from the platform's text input, so any layout types what
// its keys say; the keys here are those whose codes the layout must not
// change (the keypad's point is a point on every layout).
#pragma once

#include <cstdint>
#include <string_view>

#include "device/host/key_queue.h"

namespace haybop {

// Letters, digits and the minus, equals and plus keys are named by what the
// layout prints on them; every other key by where it is.
enum class HostKey : std::uint8_t {
  kNone,
  kEnter,
  kBackspace,
  kEscape,
  kTab,
  kSpace,
  kF1,
  kF2,
  kF3,
  kF4,
  kF5,
  kF6,
  kF7,
  kF8,
  kF9,
  kF10,
  kF11,
  kF12,
  kUp,
  kDown,
  kLeft,
  kRight,
  kHome,
  kEnd,
  kPageUp,
  kPageDown,
  kInsert,
  kDelete,
  kKeypad0,
  kKeypad1,
  kKeypad2,
  kKeypad3,
  kKeypad4,
  kKeypad5,
  kKeypad6,
  kKeypad7,
  kKeypad8,
  kKeypad9,
  kKeypadDecimal,
  kKeypadPlus,
  kKeypadMinus,
  kKeypadMultiply,
  kKeypadDivide,
  kKeypadEnter,
  kLetterA,  // ... through kLetterZ, in order
  kLetterZ = kLetterA + 25,
  kDigit0,  // ... through kDigit9, in order
  kDigit9 = kDigit0 + 9,
  kMinus,
  kEquals,
  kPlus,  // a key of its own on some layouts
};

constexpr HostKey LetterKey(char letter) {
  return static_cast<HostKey>(static_cast<int>(HostKey::kLetterA) + (letter | 0x20) - 'a');
}
constexpr HostKey DigitKey(int digit) {
  return static_cast<HostKey>(static_cast<int>(HostKey::kDigit0) + digit);
}

struct KeyModifiers {
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
  bool numLock = false;
};

// What the host does with a key instead of giving it to the game.
enum class HostAction : std::uint8_t {
  kNone,
  kToggleFullscreen,  // Alt+Enter
  kVolumeDown,        // Ctrl+Minus
  kVolumeUp,          // Ctrl+Plus, Ctrl+Equals
  kToggleMute,        // Ctrl+0
};

struct KeyPress {
  KeyCodes codes;  // for the game; none when the key gives nothing or is the host's
  HostAction action = HostAction::kNone;
  // The text the platform reports for this same press is not typed: the
  // codes above say it (Alt and Ctrl combinations, the keypad), or the key
  // was the host's.
  bool dropText = false;
};

KeyPress TranslateKey(HostKey key, KeyModifiers modifiers);

// Calls emit for each printable ASCII character of UTF-8 text input;
// anything else (accented letters, symbols beyond ASCII) is dropped.
template <typename Emit>
void TranslateText(std::string_view utf8, Emit&& emit) {
  for (const char c : utf8) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 32 && byte < 127) emit(static_cast<std::uint8_t>(byte));
  }
}

}  // namespace haybop

// SDL key and text events as PC key codes. Printable characters come from
// text events, so every keyboard layout types what its keys say; the keys
// without a character come from key events, extended ones as 0 and then the
// PC scan code.
#pragma once

#include <SDL_keyboard.h>

#include <cstdint>
#include <string_view>

namespace haybop {

// Up to two codes: one for a character, 0 and a scan code for an extended key.
struct KeyCodes {
  std::uint8_t codes[2] = {0, 0};
  int count = 0;
  friend bool operator==(const KeyCodes& a, const KeyCodes& b) {
    return a.count == b.count && (a.count < 1 || a.codes[0] == b.codes[0]) &&
           (a.count < 2 || a.codes[1] == b.codes[1]);
  }
};

// A key press that switches between full screen and a window; the game never sees it.
bool IsFullscreenToggle(SDL_Scancode scancode, std::uint16_t modifiers);

// The codes of a key press. Keys that type a character give nothing here:
// their text event brings it.
KeyCodes TranslateKeyDown(SDL_Scancode scancode, std::uint16_t modifiers);

// Calls emit for each printable ASCII character of a UTF-8 text event;
// anything else (accented letters, symbols beyond ASCII) is dropped.
template <typename Emit>
void TranslateText(std::string_view utf8, Emit&& emit) {
  for (const char c : utf8) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 32 && byte < 127) emit(static_cast<std::uint8_t>(byte));
  }
}

}  // namespace haybop

// SDL key and text events as PC key codes. Printable characters come from
// text events, so every keyboard layout types what its keys say; the keys
// without a character come from key events, extended ones as 0 and then the
// PC scan code.
#pragma once

#include <SDL_keyboard.h>

#include <cstdint>
#include <string_view>

#include "device/host/key_queue.h"

namespace haybop {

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

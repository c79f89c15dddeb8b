// Browser key events as PC key codes. A keydown names its physical key by
// KeyboardEvent.code ("Enter", "Numpad4", "F10" ...); keys that type a
// character bring it in KeyboardEvent.key, so any layout types what its keys
// say. Holding a key repeats it, as on the desktop.
#pragma once

#include <cstdint>
#include <string_view>

#include "device/host/key_queue.h"

namespace haybop {

struct DomModifiers {
  bool shift = false, ctrl = false, alt = false, numLock = false;
};

// What the page does with one keydown besides the codes it gives the game.
enum class DomAction { kNone, kToggleFullscreen };

struct DomKeyPress {
  KeyCodes codes;  // for the game; empty for keys that type a character
  DomAction action = DomAction::kNone;
  bool dropText = false;  // the press's character must not reach the game
};

// The codes and action of a keydown of the key named code.
DomKeyPress TranslateDomKey(std::string_view code, DomModifiers modifiers);

// The character a keydown types, as a PC code, or 0 when it types none the
// game could use: only printable ASCII, never with Ctrl or Alt held (AltGr
// is a layout's own shift and types as usual).
std::uint8_t TranslateDomText(std::string_view key, DomModifiers modifiers, bool altGraph);

}  // namespace haybop

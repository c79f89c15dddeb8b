// Browser key events for the shared PC key unit (host/pc_keys). A keydown
// names its physical key by KeyboardEvent.code ("Enter", "Numpad4", "F10")
// and what the layout makes of it by KeyboardEvent.key ("a", "4", "ArrowUp").
#pragma once

#include <cstdint>
#include <string_view>

#include "device/host/pc_keys.h"

namespace haybop {

// The key of a keydown. Letters go by what the layout prints on them (its
// key); the digit row, the keypad and the keys without a character by
// place (its code), as on the desktop.
HostKey DomHostKey(std::string_view code, std::string_view key);

// The modifiers to translate a keydown with. For the keypad's digits and
// point the browser has already applied Num Lock and Shift (its key says a
// digit or a cursor movement), and a Mac has no Num Lock to report, so what
// the key says decides there.
KeyModifiers DomModifiers(HostKey key, std::string_view domKey, bool shift, bool ctrl, bool alt,
                          bool numLock);

// The character a keydown types, as a PC code, or 0 when it types none the
// game could use: only printable ASCII, never with Ctrl or Alt held (AltGr,
// a layout's own shift, types as usual).
std::uint8_t DomText(std::string_view key, const KeyModifiers& modifiers, bool altGraph);

}  // namespace haybop

// SDL's key events as the host's keys: which key was pressed (by where it
// sits, or for letters, digits and the minus, equals and plus keys by what
// the layout prints on it) and the modifiers held. What the game reads of
// them, and which are the host's own, is up to host/pc_keys.
#pragma once

#include <SDL_keyboard.h>

#include "device/host/pc_keys.h"

namespace haybop {

HostKey SdlHostKey(const SDL_Keysym& keysym);
KeyModifiers SdlModifiers(std::uint16_t modifiers);

// The whole translation of a key press.
inline KeyPress TranslateSdlKey(const SDL_Keysym& keysym) {
  return TranslateKey(SdlHostKey(keysym), SdlModifiers(keysym.mod));
}

}  // namespace haybop

/*
 * Maps an SDL key event to a HostKey and its modifier bits to KeyModifiers. SdlHostKey tries the
 * key's place first, then the symbol the layout gives it, and last its place on the digit row. The
 * first match wins, so the order of the tests decides the keys that fit more than one.
 */
#include "device/sdl/keymap.h"

#include <array>
#include <utility>

namespace haybop {

namespace {

// The size must match the list: a missing row would leave a zero pair, which matches
// SDL_SCANCODE_UNKNOWN.
constexpr std::array<std::pair<SDL_Scancode, HostKey>, 35> kByPlace = {{
    {SDL_SCANCODE_RETURN, HostKey::kEnter},
    {SDL_SCANCODE_RETURN2, HostKey::kEnter},
    {SDL_SCANCODE_BACKSPACE, HostKey::kBackspace},
    {SDL_SCANCODE_ESCAPE, HostKey::kEscape},
    {SDL_SCANCODE_TAB, HostKey::kTab},
    {SDL_SCANCODE_SPACE, HostKey::kSpace},
    {SDL_SCANCODE_F11, HostKey::kF11},
    {SDL_SCANCODE_F12, HostKey::kF12},
    {SDL_SCANCODE_UP, HostKey::kUp},
    {SDL_SCANCODE_DOWN, HostKey::kDown},
    {SDL_SCANCODE_LEFT, HostKey::kLeft},
    {SDL_SCANCODE_RIGHT, HostKey::kRight},
    {SDL_SCANCODE_HOME, HostKey::kHome},
    {SDL_SCANCODE_END, HostKey::kEnd},
    {SDL_SCANCODE_PAGEUP, HostKey::kPageUp},
    {SDL_SCANCODE_PAGEDOWN, HostKey::kPageDown},
    {SDL_SCANCODE_INSERT, HostKey::kInsert},
    {SDL_SCANCODE_DELETE, HostKey::kDelete},
    {SDL_SCANCODE_KP_0, HostKey::kKeypad0},
    {SDL_SCANCODE_KP_1, HostKey::kKeypad1},
    {SDL_SCANCODE_KP_2, HostKey::kKeypad2},
    {SDL_SCANCODE_KP_3, HostKey::kKeypad3},
    {SDL_SCANCODE_KP_4, HostKey::kKeypad4},
    {SDL_SCANCODE_KP_5, HostKey::kKeypad5},
    {SDL_SCANCODE_KP_6, HostKey::kKeypad6},
    {SDL_SCANCODE_KP_7, HostKey::kKeypad7},
    {SDL_SCANCODE_KP_8, HostKey::kKeypad8},
    {SDL_SCANCODE_KP_9, HostKey::kKeypad9},
    // The keypad's point key, whatever the layout prints on it.
    {SDL_SCANCODE_KP_PERIOD, HostKey::kKeypadDecimal},
    {SDL_SCANCODE_KP_COMMA, HostKey::kKeypadDecimal},
    {SDL_SCANCODE_KP_PLUS, HostKey::kKeypadPlus},
    {SDL_SCANCODE_KP_MINUS, HostKey::kKeypadMinus},
    {SDL_SCANCODE_KP_MULTIPLY, HostKey::kKeypadMultiply},
    {SDL_SCANCODE_KP_DIVIDE, HostKey::kKeypadDivide},
    {SDL_SCANCODE_KP_ENTER, HostKey::kKeypadEnter},
}};

}  // namespace

HostKey SdlHostKey(const SDL_Keysym& keysym) {
  const SDL_Scancode place = keysym.scancode;
  if (place >= SDL_SCANCODE_F1 && place <= SDL_SCANCODE_F10) {
    // Needs F1 to F10 to be consecutive in HostKey as they are in SDL: F3 is kF1 plus 2.
    return static_cast<HostKey>(static_cast<int>(HostKey::kF1) + (place - SDL_SCANCODE_F1));
  }
  for (const auto& [scancode, key] : kByPlace) {
    if (scancode == place) return key;
  }
  const SDL_Keycode symbol = keysym.sym;
  // SDL names letters by their lower-case character, with or without Shift. On a German layout the
  // key right of T gives z.
  if (symbol >= SDLK_a && symbol <= SDLK_z) return LetterKey(static_cast<char>(symbol));
  if (symbol >= SDLK_0 && symbol <= SDLK_9) return DigitKey(static_cast<int>(symbol - SDLK_0));
  // These symbols come before the digit row's places, so a key there that the layout labels minus
  // is kMinus and not a digit.
  if (symbol == SDLK_MINUS) return HostKey::kMinus;
  if (symbol == SDLK_EQUALS) return HostKey::kEquals;
  if (symbol == SDLK_PLUS) return HostKey::kPlus;
  // Where the layout puts other symbols on the digit row (AZERTY), the row
  // still counts as digits for Alt and Ctrl.
  if (place >= SDL_SCANCODE_1 && place <= SDL_SCANCODE_9)
    return DigitKey(1 + (place - SDL_SCANCODE_1));
  // SDL numbers the 0 key after 9, as on the keyboard, so the range above leaves it out.
  if (place == SDL_SCANCODE_0) return DigitKey(0);
  return HostKey::kNone;
}

KeyModifiers SdlModifiers(std::uint16_t modifiers) {
  // The Shift, Ctrl and Alt masks cover the left and right keys alike; KMOD_NUM tells that Num
  // Lock is on, not that its key is held. The values go in by position, so their order must follow
  // the fields of KeyModifiers.
  return KeyModifiers{(modifiers & KMOD_SHIFT) != 0, (modifiers & KMOD_CTRL) != 0,
                      (modifiers & KMOD_ALT) != 0, (modifiers & KMOD_NUM) != 0};
}

}  // namespace haybop

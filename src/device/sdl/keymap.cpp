#include "device/sdl/keymap.h"

namespace haybop {

namespace {

KeyCodes Plain(std::uint8_t code) {
  return KeyCodes{{code, 0}, 1};
}
KeyCodes Extended(std::uint8_t scan) {
  return KeyCodes{{0, scan}, 2};
}

// The grey cursor block and the keypad with Num Lock off share scan codes.
constexpr std::uint8_t kHome = 71, kUp = 72, kPageUp = 73, kLeft = 75, kRight = 77, kEnd = 79,
                       kDown = 80, kPageDown = 81, kInsert = 82, kDelete = 83;

KeyCodes KeypadNavigation(SDL_Scancode scancode) {
  switch (scancode) {
    case SDL_SCANCODE_KP_7:
      return Extended(kHome);
    case SDL_SCANCODE_KP_8:
      return Extended(kUp);
    case SDL_SCANCODE_KP_9:
      return Extended(kPageUp);
    case SDL_SCANCODE_KP_4:
      return Extended(kLeft);
    case SDL_SCANCODE_KP_6:
      return Extended(kRight);
    case SDL_SCANCODE_KP_1:
      return Extended(kEnd);
    case SDL_SCANCODE_KP_2:
      return Extended(kDown);
    case SDL_SCANCODE_KP_3:
      return Extended(kPageDown);
    case SDL_SCANCODE_KP_0:
      return Extended(kInsert);
    case SDL_SCANCODE_KP_PERIOD:
      return Extended(kDelete);
    default:
      return {};
  }
}

}  // namespace

bool IsFullscreenToggle(SDL_Scancode scancode, std::uint16_t modifiers) {
  return (modifiers & KMOD_ALT) != 0 &&
         (scancode == SDL_SCANCODE_RETURN || scancode == SDL_SCANCODE_KP_ENTER);
}

KeyCodes TranslateKeyDown(SDL_Scancode scancode, std::uint16_t modifiers) {
  if (IsFullscreenToggle(scancode, modifiers)) return {};
  if (scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F10) {
    return Extended(static_cast<std::uint8_t>(59 + (scancode - SDL_SCANCODE_F1)));
  }
  switch (scancode) {
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_RETURN2:
    case SDL_SCANCODE_KP_ENTER:
      return Plain(13);
    case SDL_SCANCODE_BACKSPACE:
      return Plain(8);
    case SDL_SCANCODE_ESCAPE:
      return Plain(27);
    case SDL_SCANCODE_TAB:
      return Plain(9);
    case SDL_SCANCODE_UP:
      return Extended(kUp);
    case SDL_SCANCODE_DOWN:
      return Extended(kDown);
    case SDL_SCANCODE_LEFT:
      return Extended(kLeft);
    case SDL_SCANCODE_RIGHT:
      return Extended(kRight);
    case SDL_SCANCODE_HOME:
      return Extended(kHome);
    case SDL_SCANCODE_END:
      return Extended(kEnd);
    case SDL_SCANCODE_PAGEUP:
      return Extended(kPageUp);
    case SDL_SCANCODE_PAGEDOWN:
      return Extended(kPageDown);
    case SDL_SCANCODE_INSERT:
      return Extended(kInsert);
    case SDL_SCANCODE_DELETE:
      return Extended(kDelete);
    default:
      break;
  }
  // With Num Lock on the keypad types digits and the point, which arrive as
  // text; with it off these keys move the cursor, as on the PC.
  if ((modifiers & KMOD_NUM) == 0) return KeypadNavigation(scancode);
  return {};
}

}  // namespace haybop

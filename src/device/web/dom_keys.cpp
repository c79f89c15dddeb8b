#include "device/web/dom_keys.h"

#include <array>
#include <utility>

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

struct Named {
  std::string_view code;
  KeyCodes codes;
};

// Keys that give codes whatever the modifiers.
const std::array<Named, 25> kKeys = {{
    {"Enter", Plain(13)},
    {"NumpadEnter", Plain(13)},
    {"Backspace", Plain(8)},
    {"Escape", Plain(27)},
    {"Tab", Plain(9)},
    {"ArrowUp", Extended(kUp)},
    {"ArrowDown", Extended(kDown)},
    {"ArrowLeft", Extended(kLeft)},
    {"ArrowRight", Extended(kRight)},
    {"Home", Extended(kHome)},
    {"End", Extended(kEnd)},
    {"PageUp", Extended(kPageUp)},
    {"PageDown", Extended(kPageDown)},
    {"Insert", Extended(kInsert)},
    {"Delete", Extended(kDelete)},
    {"F1", Extended(59)},
    {"F2", Extended(60)},
    {"F3", Extended(61)},
    {"F4", Extended(62)},
    {"F5", Extended(63)},
    {"F6", Extended(64)},
    {"F7", Extended(65)},
    {"F8", Extended(66)},
    {"F9", Extended(67)},
    {"F10", Extended(68)},
}};

// With Num Lock off these keypad keys move the cursor, as on the PC; with
// it on they type digits and the point, which come as text.
const std::array<Named, 10> kKeypadNavigation = {{
    {"Numpad7", Extended(kHome)},
    {"Numpad8", Extended(kUp)},
    {"Numpad9", Extended(kPageUp)},
    {"Numpad4", Extended(kLeft)},
    {"Numpad6", Extended(kRight)},
    {"Numpad1", Extended(kEnd)},
    {"Numpad2", Extended(kDown)},
    {"Numpad3", Extended(kPageDown)},
    {"Numpad0", Extended(kInsert)},
    {"NumpadDecimal", Extended(kDelete)},
}};

}  // namespace

DomKeyPress TranslateDomKey(std::string_view code, DomModifiers modifiers) {
  DomKeyPress press;
  if (modifiers.alt && (code == "Enter" || code == "NumpadEnter")) {
    press.action = DomAction::kToggleFullscreen;
    press.dropText = true;
    return press;
  }
  for (const Named& key : kKeys) {
    if (key.code == code) {
      press.codes = key.codes;
      return press;
    }
  }
  if (!modifiers.numLock) {
    for (const Named& key : kKeypadNavigation) {
      if (key.code == code) {
        press.codes = key.codes;
        press.dropText = true;
        return press;
      }
    }
  }
  return press;
}

std::uint8_t TranslateDomText(std::string_view key, DomModifiers modifiers, bool altGraph) {
  if (key.size() != 1) return 0;  // a named key ("Enter", "Shift") or beyond ASCII
  if ((modifiers.ctrl || modifiers.alt) && !altGraph) return 0;
  const auto byte = static_cast<unsigned char>(key[0]);
  return byte >= 32 && byte < 127 ? static_cast<std::uint8_t>(byte) : 0;
}

}  // namespace haybop

/*
 * Turns a browser keydown into the key, modifiers and typed character that the shared key unit
 * works with. The key is resolved first, because the modifiers depend on whether it lies on the
 * keypad, and the character in turn depends on those modifiers. No state is kept between calls, so
 * a keydown is decided from its arguments alone.
 */
#include "device/web/dom_keys.h"

#include <array>
#include <utility>

namespace haybop {

namespace {

// The size must equal the number of rows: a spare element would have an empty name and match an
// empty code.
constexpr std::array<std::pair<std::string_view, HostKey>, 36> kByCode = {{
    {"Enter", HostKey::kEnter},
    {"Backspace", HostKey::kBackspace},
    {"Escape", HostKey::kEscape},
    {"Tab", HostKey::kTab},
    {"Space", HostKey::kSpace},
    {"F1", HostKey::kF1},
    {"F2", HostKey::kF2},
    {"F3", HostKey::kF3},
    {"F4", HostKey::kF4},
    {"F5", HostKey::kF5},
    {"F6", HostKey::kF6},
    {"F7", HostKey::kF7},
    {"F8", HostKey::kF8},
    {"F9", HostKey::kF9},
    {"F10", HostKey::kF10},
    {"F11", HostKey::kF11},
    {"F12", HostKey::kF12},
    {"ArrowUp", HostKey::kUp},
    {"ArrowDown", HostKey::kDown},
    {"ArrowLeft", HostKey::kLeft},
    {"ArrowRight", HostKey::kRight},
    {"Home", HostKey::kHome},
    {"End", HostKey::kEnd},
    {"PageUp", HostKey::kPageUp},
    {"PageDown", HostKey::kPageDown},
    {"Insert", HostKey::kInsert},
    {"Delete", HostKey::kDelete},
    // The keypad's point key, whatever the layout prints on it.
    {"NumpadDecimal", HostKey::kKeypadDecimal},
    {"NumpadComma", HostKey::kKeypadDecimal},
    {"NumpadAdd", HostKey::kKeypadPlus},
    {"NumpadSubtract", HostKey::kKeypadMinus},
    {"NumpadMultiply", HostKey::kKeypadMultiply},
    {"NumpadDivide", HostKey::kKeypadDivide},
    {"NumpadEnter", HostKey::kKeypadEnter},
    {"Minus", HostKey::kMinus},
    {"Equal", HostKey::kEquals},
}};

bool StartsWith(std::string_view text, std::string_view start) {
  return text.substr(0, start.size()) == start;
}

}  // namespace

HostKey DomHostKey(std::string_view code, std::string_view key) {
  // The keypad's digits and the digit row, by place.
  if (code.size() == 7 && StartsWith(code, "Numpad") && code[6] >= '0' && code[6] <= '9') {
    // The length test leaves longer names such as NumpadAdd to the table. The sum needs the keypad
    // digits consecutive in HostKey: Numpad4 gives kKeypad0 + 4.
    return static_cast<HostKey>(static_cast<int>(HostKey::kKeypad0) + (code[6] - '0'));
  }
  if (code.size() == 6 && StartsWith(code, "Digit") && code[5] >= '0' && code[5] <= '9') {
    return DigitKey(code[5] - '0');
  }
  for (const auto& [name, hostKey] : kByCode) {
    if (name == code) return hostKey;
  }
  // Only codes not matched above get here, so place wins over print for those. On a French layout,
  // code KeyQ with key "a" gives the A key.
  if (key.size() == 1) {
    const char c = key[0];
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) return LetterKey(c);
    if (c == '-') return HostKey::kMinus;
    if (c == '=') return HostKey::kEquals;
    if (c == '+') return HostKey::kPlus;
  }
  // A letter key whose layout prints no Latin letter still has its place.
  if (code.size() == 4 && StartsWith(code, "Key") && code[3] >= 'A' && code[3] <= 'Z') {
    return LetterKey(code[3]);
  }
  return HostKey::kNone;
}

KeyModifiers DomModifiers(HostKey key, std::string_view domKey, bool shift, bool ctrl, bool alt,
                          bool numLock) {
  const auto index = static_cast<int>(key) - static_cast<int>(HostKey::kKeypad0);
  const int decimal =
      static_cast<int>(HostKey::kKeypadDecimal) - static_cast<int>(HostKey::kKeypad0);
  if (index >= 0 && index <= decimal) {
    const bool typesDigit = domKey.size() == 1 && ((domKey[0] >= '0' && domKey[0] <= '9') ||
                                                   domKey[0] == '.' || domKey[0] == ',');
    // Shift is cleared and Num Lock replaced by what the key shows: "4" gives true, "ArrowLeft"
    // false, whatever numLock says.
    return KeyModifiers{false, ctrl, alt, typesDigit};
  }
  return KeyModifiers{shift, ctrl, alt, numLock};
}

std::uint8_t DomText(std::string_view key, const KeyModifiers& modifiers, bool altGraph) {
  if (key.size() != 1) return 0;  // a named key ("Enter", "Shift") or beyond ASCII
  // AltGr can arrive as Ctrl and Alt together, so altGraph has to override both or its characters
  // would be lost.
  if ((modifiers.ctrl || modifiers.alt) && !altGraph) return 0;
  const auto byte = static_cast<unsigned char>(key[0]);
  return byte >= 32 && byte < 127 ? static_cast<std::uint8_t>(byte) : 0;
}

}  // namespace haybop

/*
 * Turns one key press and its modifiers into the codes the game reads or an action for the host,
 * from the arguments alone. TranslateKey tests the host's combinations first, then the runs of
 * neighbouring HostKey values, and a switch takes what is left; cursor keys, and the keypad when
 * it types no digits, end in CursorPress. Empty codes without dropText leave the press to the text
 * input, while empty codes with it silence the press.
 */
#include "device/host/pc_keys.h"

#include <array>

namespace haybop {

namespace {

// The offset of key in a run of HostKey values, so the order of the enumerators must match the
// tables here: the letter c gives 2, and kLetterScan[2] is 46.
int Index(HostKey key, HostKey first) {
  return static_cast<int>(key) - static_cast<int>(first);
}
bool Within(HostKey key, HostKey first, HostKey last) {
  return key >= first && key <= last;
}

// The PC's scan codes of the letters, a to z.
constexpr std::array<std::uint8_t, 26> kLetterScan = {30, 48, 46, 32, 18, 33, 34, 35, 23,
                                                      36, 37, 38, 50, 49, 24, 25, 16, 19,
                                                      31, 20, 22, 47, 17, 45, 21, 44};

// The cursor keys: their own code, and with Ctrl (0 where the PC gave
// nothing for Ctrl).
struct CursorKey {
  HostKey key;
  std::uint8_t scan;
  std::uint8_t ctrlScan;
};
constexpr std::array<CursorKey, 10> kCursorKeys = {{
    {HostKey::kHome, 71, 119},
    {HostKey::kUp, 72, 0},
    {HostKey::kPageUp, 73, 132},
    {HostKey::kLeft, 75, 115},
    {HostKey::kRight, 77, 116},
    {HostKey::kEnd, 79, 117},
    {HostKey::kDown, 80, 0},
    {HostKey::kPageDown, 81, 118},
    {HostKey::kInsert, 82, 0},
    {HostKey::kDelete, 83, 0},
}};

// With Num Lock off the keypad is a second cursor block, as on the PC.
constexpr std::array<HostKey, 11> kKeypadAsCursor = {
    HostKey::kInsert,    // 0
    HostKey::kEnd,       // 1
    HostKey::kDown,      // 2
    HostKey::kPageDown,  // 3
    HostKey::kLeft,      // 4
    HostKey::kNone,      // 5
    HostKey::kRight,     // 6
    HostKey::kHome,      // 7
    HostKey::kUp,        // 8
    HostKey::kPageUp,    // 9
    HostKey::kDelete,    // the point
};

KeyPress Codes(KeyCodes codes, bool dropText = false) {
  return KeyPress{codes, HostAction::kNone, dropText};
}
KeyPress Host(HostAction action) {
  return KeyPress{KeyCodes{}, action, true};
}

KeyPress CursorPress(HostKey key, const KeyModifiers& m, bool dropText) {
  for (const CursorKey& cursor : kCursorKeys) {
    if (cursor.key != key) continue;
    // Alt and Ctrl with most of these were known only to later keyboard
    // routines: the PC's plain key read left them out.
    if (m.alt) return Codes({}, dropText);
    // A key without a Ctrl code gives nothing, not its plain code: Ctrl+Left gives 115, Ctrl+Up is
    // empty.
    if (m.ctrl)
      return Codes(cursor.ctrlScan != 0 ? ExtendedKey(cursor.ctrlScan) : KeyCodes{}, dropText);
    return Codes(ExtendedKey(cursor.scan), dropText);
  }
  // Keys without a row end here, such as keypad 5 (kNone), F11 and Space, whose character still
  // comes as text.
  return Codes({}, dropText);
}

}  // namespace

KeyPress TranslateKey(HostKey key, KeyModifiers m) {
  const bool enter = key == HostKey::kEnter || key == HostKey::kKeypadEnter;
  if (enter && m.alt) return Host(HostAction::kToggleFullscreen);
  // This must come before the digits and the switch, which would swallow these keys. With Alt held
  // as well they are not the host's: Ctrl+Alt+Minus goes on to give 130.
  if (m.ctrl && !m.alt) {
    if (key == HostKey::kMinus || key == HostKey::kKeypadMinus)
      return Host(HostAction::kVolumeDown);
    if (key == HostKey::kEquals || key == HostKey::kPlus || key == HostKey::kKeypadPlus)
      return Host(HostAction::kVolumeUp);
    if (key == HostKey::kDigit0) return Host(HostAction::kToggleMute);
  }

  if (Within(key, HostKey::kF1, HostKey::kF10)) {
    // Alt wins over Ctrl, and Ctrl over Shift. Shift+F3 gives 84 + 2 = 86.
    const int base = m.alt ? 104 : m.ctrl ? 94 : m.shift ? 84 : 59;
    return Codes(ExtendedKey(static_cast<std::uint8_t>(base + Index(key, HostKey::kF1))));
  }
  if (Within(key, HostKey::kLetterA, HostKey::kLetterZ)) {
    const int letter = Index(key, HostKey::kLetterA);
    if (m.alt) return Codes(ExtendedKey(kLetterScan[static_cast<std::size_t>(letter)]), true);
    // The letter's place in the alphabet: Ctrl+C gives 1 + 2 = 3.
    if (m.ctrl) return Codes(PlainKey(static_cast<std::uint8_t>(1 + letter)), true);
    return {};
  }
  if (Within(key, HostKey::kDigit0, HostKey::kDigit9)) {
    const int digit = Index(key, HostKey::kDigit0);
    // The codes run from 120 for 1 to 128 for 9; 0 comes first in HostKey but last here, so it
    // needs its own case.
    if (m.alt)
      return Codes(ExtendedKey(static_cast<std::uint8_t>(digit == 0 ? 129 : 119 + digit)), true);
    if (m.ctrl) {
      if (digit == 2) return Codes(ExtendedKey(3), true);  // the NUL character
      if (digit == 6) return Codes(PlainKey(30), true);
      return Codes({}, true);
    }
    return {};
  }
  if (Within(key, HostKey::kKeypad0, HostKey::kKeypadDecimal)) {
    // Shift turns Num Lock round for the keypad, as on the PC.
    const auto index = static_cast<std::size_t>(Index(key, HostKey::kKeypad0));
    // Digits come when just one of Num Lock and Shift is on, and never with Ctrl. With both on,
    // keypad 7 is Home and gives 71.
    if (m.numLock != m.shift && !m.ctrl) {
      if (m.alt) return Codes({}, true);
      return Codes(
          PlainKey(key == HostKey::kKeypadDecimal ? '.' : static_cast<std::uint8_t>('0' + index)),
          true);
    }
    return CursorPress(kKeypadAsCursor[index], m, true);
  }

  switch (key) {
    case HostKey::kEnter:
    case HostKey::kKeypadEnter:
      // Alt never gets here with Enter, since full screen took it above.
      return Codes(PlainKey(m.ctrl ? 10 : 13), true);
    case HostKey::kBackspace:
      return Codes(m.alt ? KeyCodes{} : PlainKey(m.ctrl ? 127 : 8));
    case HostKey::kEscape:
      return Codes(m.alt ? KeyCodes{} : PlainKey(27));
    case HostKey::kTab:
      if (m.ctrl || m.alt) return {};
      return Codes(m.shift ? ExtendedKey(15) : PlainKey(9));
    case HostKey::kKeypadPlus:
    case HostKey::kKeypadMinus:
    case HostKey::kKeypadMultiply:
    case HostKey::kKeypadDivide: {
      if (m.alt || m.ctrl) return Codes({}, true);
      const char symbol = key == HostKey::kKeypadPlus       ? '+'
                          : key == HostKey::kKeypadMinus    ? '-'
                          : key == HostKey::kKeypadMultiply ? '*'
                                                            : '/';
      return Codes(PlainKey(static_cast<std::uint8_t>(symbol)), true);
    }
    case HostKey::kMinus:
    case HostKey::kEquals:
      // Ctrl alone went to the volume above, so without Alt this is a plain or shifted key, left
      // to the text input.
      if (m.alt) return Codes(ExtendedKey(key == HostKey::kMinus ? 130 : 131), true);
      return {};
    default:
      return CursorPress(key, m, false);
  }
}

}  // namespace haybop

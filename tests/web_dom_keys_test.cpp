#include <gtest/gtest.h>

#include <string>

#include "device/web/dom_keys.h"

namespace haybop {
namespace {

struct DomCase {
  const char* code;
  const char* key;
  HostKey want;
};

TEST(DomHostKeyTest, NamesKeysByPlaceAndLettersByWhatTheLayoutPrints) {
  const DomCase cases[] = {
      {"Enter", "Enter", HostKey::kEnter},
      {"NumpadEnter", "Enter", HostKey::kKeypadEnter},
      {"Backspace", "Backspace", HostKey::kBackspace},
      {"F1", "F1", HostKey::kF1},
      {"F10", "F10", HostKey::kF10},
      {"F12", "F12", HostKey::kF12},
      {"ArrowUp", "ArrowUp", HostKey::kUp},
      {"ArrowDown", "ArrowDown", HostKey::kDown},
      {"Delete", "Delete", HostKey::kDelete},
      // The keypad by place, with Num Lock on (a digit) or off (a cursor key).
      {"Numpad7", "7", HostKey::kKeypad7},
      {"Numpad8", "ArrowUp", HostKey::kKeypad8},
      {"Numpad0", "Insert", HostKey::kKeypad0},
      // A German keypad prints a comma on its point key: still the point key.
      {"NumpadDecimal", ",", HostKey::kKeypadDecimal},
      {"NumpadDecimal", ".", HostKey::kKeypadDecimal},
      {"NumpadAdd", "+", HostKey::kKeypadPlus},
      // On a German layout the key where US keyboards have Y types Z.
      {"KeyY", "z", HostKey::kLetterZ},
      {"KeyA", "A", HostKey::kLetterA},
      // A layout without Latin letters keeps the letter of the key's place.
      {"KeyQ", "\xD0\xB9", LetterKey('q')},
      {"Digit5", "5", DigitKey(5)},
      // AZERTY's digit row prints symbols; it still counts as the digits.
      {"Digit1", "&", DigitKey(1)},
      {"Digit0", "\xC3\xA0", DigitKey(0)},
      {"Minus", "-", HostKey::kMinus},
      {"Equal", "=", HostKey::kEquals},
      {"BracketRight", "+", HostKey::kPlus},
      {"ShiftLeft", "Shift", HostKey::kNone},
      {"Semicolon", ";", HostKey::kNone},
      {"", "", HostKey::kNone},
  };
  for (const DomCase& c : cases) {
    EXPECT_EQ(DomHostKey(c.code, c.key), c.want) << c.code << " / " << c.key;
  }
}

TEST(DomHostKeyTest, GivesTheGameThePcCodesThroughTheSharedTable) {
  const KeyModifiers plain{};
  EXPECT_EQ(TranslateKey(DomHostKey("F10", "F10"), plain).codes, (KeyCodes{{0, 68}, 2}));
  EXPECT_EQ(TranslateKey(DomHostKey("ArrowUp", "ArrowUp"), plain).codes, (KeyCodes{{0, 72}, 2}));
  EXPECT_EQ(TranslateKey(DomHostKey("Enter", "Enter"), plain).codes, (KeyCodes{{13, 0}, 1}));
  EXPECT_EQ(TranslateKey(DomHostKey("Backspace", "Backspace"), plain).codes, (KeyCodes{{8, 0}, 1}));
  // With Num Lock on the keypad types its digit and its point, and the
  // browser's own text for the press is dropped (a comma on a German keypad).
  const KeyModifiers numLock{false, false, false, true};
  const KeyPress point = TranslateKey(DomHostKey("NumpadDecimal", ","), numLock);
  EXPECT_EQ(point.codes, (KeyCodes{{'.', 0}, 1}));
  EXPECT_TRUE(point.dropText);
  const KeyPress four = TranslateKey(DomHostKey("Numpad4", "4"), numLock);
  EXPECT_EQ(four.codes, (KeyCodes{{'4', 0}, 1}));
  // Alt+Enter is the page's, for full screen.
  const KeyModifiers alt{false, false, true, false};
  EXPECT_EQ(TranslateKey(DomHostKey("Enter", "Enter"), alt).action, HostAction::kToggleFullscreen);
}

TEST(DomModifiersTest, TakesTheKeypadAsTheBrowserReadIt) {
  // Num Lock on, or a Mac that reports none: the key says a digit or the point.
  for (const bool numLock : {true, false}) {
    EXPECT_EQ(TranslateKey(HostKey::kKeypad1,
                           DomModifiers(HostKey::kKeypad1, "1", false, false, false, numLock))
                  .codes,
              (KeyCodes{{'1', 0}, 1}));
    EXPECT_EQ(TranslateKey(HostKey::kKeypadDecimal,
                           DomModifiers(HostKey::kKeypadDecimal, ",", false, false, false, numLock))
                  .codes,
              (KeyCodes{{'.', 0}, 1}));
  }
  // Num Lock off, or Shift reversing it: the browser already says End, and
  // Shift must not reverse it a second time.
  for (const bool shift : {false, true}) {
    EXPECT_EQ(TranslateKey(HostKey::kKeypad1,
                           DomModifiers(HostKey::kKeypad1, "End", shift, false, false, !shift))
                  .codes,
              (KeyCodes{{0, 79}, 2}));
  }
  // Elsewhere the modifiers are the event's own.
  const KeyModifiers f10 = DomModifiers(HostKey::kF10, "F10", true, false, false, true);
  EXPECT_TRUE(f10.shift && !f10.ctrl && !f10.alt && f10.numLock);
  EXPECT_EQ(TranslateKey(HostKey::kF10, f10).codes, (KeyCodes{{0, 84 + 9}, 2}));
}

struct TextCase {
  const char* key;
  KeyModifiers modifiers;
  bool altGraph;
  std::uint8_t want;
};

TEST(DomTextTest, TypesPrintableAsciiOnlyAndNothingWithCtrlOrAlt) {
  const KeyModifiers none{}, shift{true, false, false, false}, ctrl{false, true, false, false};
  const KeyModifiers ctrlAlt{false, true, true, false};
  const TextCase cases[] = {
      {"4", none, false, '4'},
      {".", none, false, '.'},
      {"a", none, false, 'a'},
      {"A", shift, false, 'A'},
      {" ", none, false, ' '},
      {"~", shift, false, '~'},
      {"Enter", none, false, 0},     // a named key
      {"F10", none, false, 0},       // a named key
      {"\xC3\xA9", none, false, 0},  // beyond ASCII
      {"c", ctrl, false, 0},
      // AltGr reaches a layout's third level (Ctrl and Alt on some systems).
      {"@", ctrlAlt, true, '@'},
      {"@", ctrlAlt, false, 0},
      {"", none, false, 0},
  };
  for (const TextCase& c : cases) {
    EXPECT_EQ(DomText(c.key, c.modifiers, c.altGraph), c.want) << '"' << c.key << '"';
  }
}

}  // namespace
}  // namespace haybop

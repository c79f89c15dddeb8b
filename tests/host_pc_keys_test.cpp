#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "device/host/pc_keys.h"

namespace haybop {
namespace {

KeyCodes Plain(std::uint8_t code) {
  return KeyCodes{{code, 0}, 1};
}
KeyCodes Extended(std::uint8_t scan) {
  return KeyCodes{{0, scan}, 2};
}
constexpr KeyCodes kNothing{};

constexpr KeyModifiers kNone{};
constexpr KeyModifiers kShift{true, false, false, false};
constexpr KeyModifiers kCtrl{false, true, false, false};
constexpr KeyModifiers kAlt{false, false, true, false};
constexpr KeyModifiers kNum{false, false, false, true};
constexpr KeyModifiers kShiftNum{true, false, false, true};

struct KeyCase {
  const char* what;
  HostKey key;
  KeyModifiers modifiers;
  KeyCodes codes;
  bool dropText = false;
};

class PcKeyTest : public testing::TestWithParam<KeyCase> {};

TEST_P(PcKeyTest, GivesWhatThePcGave) {
  const KeyCase& c = GetParam();
  const KeyPress press = TranslateKey(c.key, c.modifiers);
  EXPECT_EQ(press.codes, c.codes) << c.what << ": got " << press.codes.count << " codes ("
                                  << int{press.codes.codes[0]} << ", " << int{press.codes.codes[1]}
                                  << ")";
  EXPECT_EQ(press.action, HostAction::kNone) << c.what;
  EXPECT_EQ(press.dropText, c.dropText) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Keys, PcKeyTest,
    testing::Values(
        // Keys without a character.
        KeyCase{"Enter", HostKey::kEnter, kNone, Plain(13), true},
        KeyCase{"Shift+Enter", HostKey::kEnter, kShift, Plain(13), true},
        KeyCase{"Ctrl+Enter", HostKey::kEnter, kCtrl, Plain(10), true},
        KeyCase{"keypad Enter", HostKey::kKeypadEnter, kNum, Plain(13), true},
        KeyCase{"Backspace", HostKey::kBackspace, kNone, Plain(8)},
        KeyCase{"Ctrl+Backspace", HostKey::kBackspace, kCtrl, Plain(127)},
        KeyCase{"Escape", HostKey::kEscape, kNone, Plain(27)},
        KeyCase{"Tab", HostKey::kTab, kNone, Plain(9)},
        KeyCase{"Shift+Tab", HostKey::kTab, kShift, Extended(15)},
        // The function keys, and with each modifier: none of F10's leaves the game.
        KeyCase{"F1", HostKey::kF1, kNone, Extended(59)},
        KeyCase{"F10", HostKey::kF10, kNone, Extended(68)},
        KeyCase{"F10 with Num Lock", HostKey::kF10, kNum, Extended(68)},
        KeyCase{"Shift+F1", HostKey::kF1, kShift, Extended(84)},
        KeyCase{"Shift+F10", HostKey::kF10, kShift, Extended(93)},
        KeyCase{"Ctrl+F10", HostKey::kF10, kCtrl, Extended(103)},
        KeyCase{"Alt+F10", HostKey::kF10, kAlt, Extended(113)},
        KeyCase{"F11, which the PC's key read did not know", HostKey::kF11, kNone, kNothing},
        // The cursor block, and the Ctrl codes the PC had for some of it.
        KeyCase{"Up", HostKey::kUp, kNone, Extended(72)},
        KeyCase{"Down", HostKey::kDown, kNone, Extended(80)},
        KeyCase{"Left", HostKey::kLeft, kNone, Extended(75)},
        KeyCase{"Right", HostKey::kRight, kNone, Extended(77)},
        KeyCase{"Home", HostKey::kHome, kNone, Extended(71)},
        KeyCase{"End", HostKey::kEnd, kNone, Extended(79)},
        KeyCase{"Page Up", HostKey::kPageUp, kNone, Extended(73)},
        KeyCase{"Page Down", HostKey::kPageDown, kNone, Extended(81)},
        KeyCase{"Insert", HostKey::kInsert, kNone, Extended(82)},
        KeyCase{"Delete", HostKey::kDelete, kNone, Extended(83)},
        KeyCase{"Shift+Up", HostKey::kUp, kShift, Extended(72)},
        KeyCase{"Ctrl+Left", HostKey::kLeft, kCtrl, Extended(115)},
        KeyCase{"Ctrl+Page Up", HostKey::kPageUp, kCtrl, Extended(132)},
        KeyCase{"Ctrl+Up", HostKey::kUp, kCtrl, kNothing},
        KeyCase{"Alt+Up", HostKey::kUp, kAlt, kNothing},
        // The keypad types digits and the point with Num Lock, on every
        // layout, and moves the cursor without it; Shift turns that round.
        KeyCase{"keypad 7", HostKey::kKeypad7, kNum, Plain('7'), true},
        KeyCase{"keypad 0", HostKey::kKeypad0, kNum, Plain('0'), true},
        KeyCase{"keypad point", HostKey::kKeypadDecimal, kNum, Plain('.'), true},
        KeyCase{"keypad 8 without Num Lock", HostKey::kKeypad8, kNone, Extended(72), true},
        KeyCase{"keypad 2 without Num Lock", HostKey::kKeypad2, kNone, Extended(80), true},
        KeyCase{"keypad 0 without Num Lock", HostKey::kKeypad0, kNone, Extended(82), true},
        KeyCase{"keypad point without Num Lock", HostKey::kKeypadDecimal, kNone, Extended(83),
                true},
        KeyCase{"keypad 5 without Num Lock", HostKey::kKeypad5, kNone, kNothing, true},
        KeyCase{"Shift+keypad 8 with Num Lock", HostKey::kKeypad8, kShiftNum, Extended(72), true},
        KeyCase{"Shift+keypad 8 without Num Lock", HostKey::kKeypad8, kShift, Plain('8'), true},
        KeyCase{"keypad plus", HostKey::kKeypadPlus, kNone, Plain('+'), true},
        KeyCase{"keypad divide", HostKey::kKeypadDivide, kNum, Plain('/'), true},
        // Letters and digits type through text, unless Ctrl or Alt is held.
        KeyCase{"A", HostKey::kLetterA, kNone, kNothing},
        KeyCase{"Shift+A", HostKey::kLetterA, kShift, kNothing},
        KeyCase{"digit 5", DigitKey(5), kNone, kNothing},
        KeyCase{"space", HostKey::kSpace, kNone, kNothing},
        KeyCase{"Ctrl+A", HostKey::kLetterA, kCtrl, Plain(1), true},
        KeyCase{"Ctrl+Z", HostKey::kLetterZ, kCtrl, Plain(26), true},
        KeyCase{"Alt+A", HostKey::kLetterA, kAlt, Extended(30), true},
        KeyCase{"Alt+Q", LetterKey('q'), kAlt, Extended(16), true},
        KeyCase{"Alt+M", LetterKey('M'), kAlt, Extended(50), true},
        KeyCase{"Alt+1", DigitKey(1), kAlt, Extended(120), true},
        KeyCase{"Alt+0", DigitKey(0), kAlt, Extended(129), true},
        KeyCase{"Ctrl+2", DigitKey(2), kCtrl, Extended(3), true},
        KeyCase{"Ctrl+5", DigitKey(5), kCtrl, kNothing, true},
        KeyCase{"Alt+Minus", HostKey::kMinus, kAlt, Extended(130), true},
        KeyCase{"no key", HostKey::kNone, kCtrl, kNothing}),
    [](const testing::TestParamInfo<KeyCase>& param) {
      std::string name;
      for (const char* p = param.param.what; *p != '\0'; ++p) {
        if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
      }
      return name;
    });

struct HostCase {
  const char* what;
  HostKey key;
  KeyModifiers modifiers;
  HostAction action;
};

TEST(HostKeysTest, AreTakenBeforeTheGameSeesThem) {
  const HostCase cases[] = {
      {"Alt+Enter", HostKey::kEnter, kAlt, HostAction::kToggleFullscreen},
      {"Alt+keypad Enter",
       HostKey::kKeypadEnter,
       {false, false, true, true},
       HostAction::kToggleFullscreen},
      {"Ctrl+Minus", HostKey::kMinus, kCtrl, HostAction::kVolumeDown},
      {"Ctrl+keypad minus", HostKey::kKeypadMinus, kCtrl, HostAction::kVolumeDown},
      {"Ctrl+Equals", HostKey::kEquals, kCtrl, HostAction::kVolumeUp},
      {"Ctrl+Shift+Equals", HostKey::kEquals, {true, true, false, false}, HostAction::kVolumeUp},
      {"Ctrl+Plus", HostKey::kPlus, kCtrl, HostAction::kVolumeUp},
      {"Ctrl+keypad plus", HostKey::kKeypadPlus, kCtrl, HostAction::kVolumeUp},
      {"Ctrl+0", DigitKey(0), kCtrl, HostAction::kToggleMute},
  };
  for (const HostCase& c : cases) {
    const KeyPress press = TranslateKey(c.key, c.modifiers);
    EXPECT_EQ(press.action, c.action) << c.what;
    EXPECT_EQ(press.codes, kNothing) << c.what << " reached the game";
    EXPECT_TRUE(press.dropText) << c.what << " would type its text";
  }
  // Without Ctrl these keys are the game's (or the text's).
  EXPECT_EQ(TranslateKey(HostKey::kMinus, kNone).action, HostAction::kNone);
  EXPECT_EQ(TranslateKey(DigitKey(0), kNone).action, HostAction::kNone);
  EXPECT_EQ(TranslateKey(HostKey::kEnter, kCtrl).action, HostAction::kNone);
}

std::vector<int> TextCodes(std::string_view text) {
  std::vector<int> codes;
  TranslateText(text, [&](std::uint8_t c) { codes.push_back(c); });
  return codes;
}

TEST(TranslateTextTest, PassesPrintableAsciiInOrder) {
  EXPECT_EQ(TextCodes("45.5"), (std::vector<int>{'4', '5', '.', '5'}));
  EXPECT_EQ(TextCodes(" ~iI"), (std::vector<int>{' ', '~', 'i', 'I'}));
}

TEST(TranslateTextTest, DropsWhatAPcKeyCodeCannotSay) {
  // An e with acute accent and a euro sign in UTF-8, a control character, DEL.
  EXPECT_EQ(TextCodes("1\xC3\xA9"
                      "2\xE2\x82\xAC"
                      "3\x01\x7F"),
            (std::vector<int>{'1', '2', '3'}));
  EXPECT_TRUE(TextCodes("").empty());
}

}  // namespace
}  // namespace haybop

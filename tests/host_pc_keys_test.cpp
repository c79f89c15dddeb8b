/*
 * Checks how key presses and typed text become the key codes the game reads. TranslateKey takes a
 * key with its modifiers and gives codes for the game, an action for the host, and dropText, which
 * says that the text coming with the same press is to be ignored. One table covers presses that
 * cause no host action; a second test covers the host's own shortcuts, which must yield an action
 * and no codes. Plain letters and digits give neither codes nor dropText, because their characters
 * arrive through TranslateText, which the last tests cover.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "device/host/pc_keys.h"

namespace haybop {
namespace {

// No codes at all. It is expected both for presses the PC had no code for and for plain letters,
// whose character comes as text.
constexpr KeyCodes kNothing{};

constexpr KeyModifiers kNone{};
// The flags are Shift, Ctrl, Alt and Num Lock, in that order.
constexpr KeyModifiers kShift{true, false, false, false};
constexpr KeyModifiers kCtrl{false, true, false, false};
constexpr KeyModifiers kAlt{false, false, true, false};
constexpr KeyModifiers kNum{false, false, false, true};
constexpr KeyModifiers kShiftNum{true, false, false, true};

struct KeyCase {
  // Used in failure messages and, stripped to letters and digits, as the name of the test.
  const char* what;
  HostKey key;
  KeyModifiers modifiers;
  KeyCodes codes;
  // True where the press would otherwise count twice, once as a code and once as text: keypad 7
  // with Num Lock gives the code '7' and may also type a 7. Rows that omit it expect the text to
  // be kept.
  bool dropText = false;
};

class PcKeyTest : public testing::TestWithParam<KeyCase> {};

TEST_P(PcKeyTest, GivesWhatThePcGave) {
  const KeyCase& c = GetParam();
  const KeyPress press = TranslateKey(c.key, c.modifiers);
  // Both code slots are printed whatever the count; int{} makes them come out as numbers, not
  // characters.
  EXPECT_EQ(press.codes, c.codes) << c.what << ": got " << press.codes.count << " codes ("
                                  << int{press.codes.codes[0]} << ", " << int{press.codes.codes[1]}
                                  << ")";
  // Holds for the whole table, so a shortcut of the host, such as Alt+Enter, belongs in the cases
  // further down.
  EXPECT_EQ(press.action, HostAction::kNone) << c.what;
  EXPECT_EQ(press.dropText, c.dropText) << c.what;
}

// The codes follow a few patterns. F10 is 68 plain, 93 with Shift, 103 with Ctrl and 113 with Alt.
// Ctrl with a letter gives its place in the alphabet, A 1 and Z 26, while Alt with a letter goes
// by its place on the keyboard, Q 16 and A 30. Alt with digits runs from 120 for 1 to 129 for 0,
// which comes after 9. Shift and Num Lock cancel out on the keypad: 8 with both gives 72, the same
// as Up.
INSTANTIATE_TEST_SUITE_P(
    Keys, PcKeyTest,
    testing::Values(
        // Keys without a character.
        KeyCase{"Enter", HostKey::kEnter, kNone, PlainKey(13), true},
        KeyCase{"Shift+Enter", HostKey::kEnter, kShift, PlainKey(13), true},
        KeyCase{"Ctrl+Enter", HostKey::kEnter, kCtrl, PlainKey(10), true},
        KeyCase{"keypad Enter", HostKey::kKeypadEnter, kNum, PlainKey(13), true},
        KeyCase{"Backspace", HostKey::kBackspace, kNone, PlainKey(8)},
        KeyCase{"Ctrl+Backspace", HostKey::kBackspace, kCtrl, PlainKey(127)},
        KeyCase{"Escape", HostKey::kEscape, kNone, PlainKey(27)},
        KeyCase{"Tab", HostKey::kTab, kNone, PlainKey(9)},
        KeyCase{"Shift+Tab", HostKey::kTab, kShift, ExtendedKey(15)},
        // The function keys, and with each modifier: none of F10's leaves the game.
        KeyCase{"F1", HostKey::kF1, kNone, ExtendedKey(59)},
        KeyCase{"F10", HostKey::kF10, kNone, ExtendedKey(68)},
        KeyCase{"F10 with Num Lock", HostKey::kF10, kNum, ExtendedKey(68)},
        KeyCase{"Shift+F1", HostKey::kF1, kShift, ExtendedKey(84)},
        KeyCase{"Shift+F10", HostKey::kF10, kShift, ExtendedKey(93)},
        KeyCase{"Ctrl+F10", HostKey::kF10, kCtrl, ExtendedKey(103)},
        KeyCase{"Alt+F10", HostKey::kF10, kAlt, ExtendedKey(113)},
        KeyCase{"F11, which the PC's key read did not know", HostKey::kF11, kNone, kNothing},
        // The cursor block, and the Ctrl codes the PC had for some of it.
        KeyCase{"Up", HostKey::kUp, kNone, ExtendedKey(72)},
        KeyCase{"Down", HostKey::kDown, kNone, ExtendedKey(80)},
        KeyCase{"Left", HostKey::kLeft, kNone, ExtendedKey(75)},
        KeyCase{"Right", HostKey::kRight, kNone, ExtendedKey(77)},
        KeyCase{"Home", HostKey::kHome, kNone, ExtendedKey(71)},
        KeyCase{"End", HostKey::kEnd, kNone, ExtendedKey(79)},
        KeyCase{"Page Up", HostKey::kPageUp, kNone, ExtendedKey(73)},
        KeyCase{"Page Down", HostKey::kPageDown, kNone, ExtendedKey(81)},
        KeyCase{"Insert", HostKey::kInsert, kNone, ExtendedKey(82)},
        KeyCase{"Delete", HostKey::kDelete, kNone, ExtendedKey(83)},
        KeyCase{"Shift+Up", HostKey::kUp, kShift, ExtendedKey(72)},
        KeyCase{"Ctrl+Left", HostKey::kLeft, kCtrl, ExtendedKey(115)},
        KeyCase{"Ctrl+Page Up", HostKey::kPageUp, kCtrl, ExtendedKey(132)},
        KeyCase{"Ctrl+Up", HostKey::kUp, kCtrl, kNothing},
        KeyCase{"Alt+Up", HostKey::kUp, kAlt, kNothing},
        // The keypad types digits and the point with Num Lock, on every
        // layout, and moves the cursor without it; Shift turns that round.
        KeyCase{"keypad 7", HostKey::kKeypad7, kNum, PlainKey('7'), true},
        KeyCase{"keypad 0", HostKey::kKeypad0, kNum, PlainKey('0'), true},
        KeyCase{"keypad point", HostKey::kKeypadDecimal, kNum, PlainKey('.'), true},
        KeyCase{"keypad 8 without Num Lock", HostKey::kKeypad8, kNone, ExtendedKey(72), true},
        KeyCase{"keypad 2 without Num Lock", HostKey::kKeypad2, kNone, ExtendedKey(80), true},
        KeyCase{"keypad 0 without Num Lock", HostKey::kKeypad0, kNone, ExtendedKey(82), true},
        KeyCase{"keypad point without Num Lock", HostKey::kKeypadDecimal, kNone, ExtendedKey(83),
                true},
        KeyCase{"keypad 5 without Num Lock", HostKey::kKeypad5, kNone, kNothing, true},
        KeyCase{"Shift+keypad 8 with Num Lock", HostKey::kKeypad8, kShiftNum, ExtendedKey(72),
                true},
        KeyCase{"Shift+keypad 8 without Num Lock", HostKey::kKeypad8, kShift, PlainKey('8'), true},
        KeyCase{"keypad plus", HostKey::kKeypadPlus, kNone, PlainKey('+'), true},
        KeyCase{"keypad divide", HostKey::kKeypadDivide, kNum, PlainKey('/'), true},
        // Letters and digits type through text, unless Ctrl or Alt is held.
        KeyCase{"A", HostKey::kLetterA, kNone, kNothing},
        KeyCase{"Shift+A", HostKey::kLetterA, kShift, kNothing},
        KeyCase{"digit 5", DigitKey(5), kNone, kNothing},
        KeyCase{"space", HostKey::kSpace, kNone, kNothing},
        KeyCase{"Ctrl+A", HostKey::kLetterA, kCtrl, PlainKey(1), true},
        KeyCase{"Ctrl+Z", HostKey::kLetterZ, kCtrl, PlainKey(26), true},
        KeyCase{"Alt+A", HostKey::kLetterA, kAlt, ExtendedKey(30), true},
        KeyCase{"Alt+Q", LetterKey('q'), kAlt, ExtendedKey(16), true},
        KeyCase{"Alt+M", LetterKey('M'), kAlt, ExtendedKey(50), true},
        KeyCase{"Alt+1", DigitKey(1), kAlt, ExtendedKey(120), true},
        KeyCase{"Alt+0", DigitKey(0), kAlt, ExtendedKey(129), true},
        KeyCase{"Ctrl+2", DigitKey(2), kCtrl, ExtendedKey(3), true},
        KeyCase{"Ctrl+5", DigitKey(5), kCtrl, kNothing, true},
        KeyCase{"Alt+Minus", HostKey::kMinus, kAlt, ExtendedKey(130), true},
        KeyCase{"no key", HostKey::kNone, kCtrl, kNothing}),
    [](const testing::TestParamInfo<KeyCase>& param) {
      // GoogleTest wants parameter names that are unique and free of spaces and punctuation, so
      // "Ctrl+A" becomes "CtrlA". Two rows whose descriptions differ only in punctuation would
      // clash.
      std::string name;
      for (const char* p = param.param.what; *p != '\0'; ++p) {
        // The cast matters because isalnum is undefined for negative values, which a signed char
        // can hold.
        if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
      }
      return name;
    });

// Has no expected codes or dropText, since these are the same for each shortcut and are checked in
// the loop.
struct HostCase {
  const char* what;
  HostKey key;
  KeyModifiers modifiers;
  HostAction action;
};

TEST(HostKeysTest, AreTakenBeforeTheGameSeesThem) {
  // The keypad Enter row also has Num Lock on, and one Equals row has Shift: neither may hide the
  // shortcut.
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
    // Taking the key is not enough: its character could still reach the game through the text, so
    // Ctrl+0 must drop that as well.
    EXPECT_TRUE(press.dropText) << c.what << " would type its text";
  }
  // Without Ctrl these keys are the game's (or the text's).
  EXPECT_EQ(TranslateKey(HostKey::kMinus, kNone).action, HostAction::kNone);
  EXPECT_EQ(TranslateKey(DigitKey(0), kNone).action, HostAction::kNone);
  // Enter is the host's only with Alt; with Ctrl it is the game's, as code 10 in the table above.
  EXPECT_EQ(TranslateKey(HostKey::kEnter, kCtrl).action, HostAction::kNone);
}

// Collects what TranslateText hands to its callback, in order. The codes are kept as int so that
// they compare with plain character literals and print as numbers.
std::vector<int> TextCodes(std::string_view text) {
  std::vector<int> codes;
  TranslateText(text, [&](std::uint8_t c) { codes.push_back(c); });
  return codes;
}

TEST(TranslateTextTest, PassesPrintableAsciiInOrder) {
  EXPECT_EQ(TextCodes("45.5"), (std::vector<int>{'4', '5', '.', '5'}));
  // Space (0x20) and tilde (0x7E) are the two ends of the printable range, so both bounds are
  // shown to be included.
  EXPECT_EQ(TextCodes(" ~iI"), (std::vector<int>{' ', '~', 'i', 'I'}));
}

// The literal is in pieces because a hex escape swallows every hex digit after it: written in one,
// \xA9 followed by 2 would be read as a single escape. The accented e is two bytes and the euro
// sign three, all of them 0x80 or above, and none may leave a stray code between the digits.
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

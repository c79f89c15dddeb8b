#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "device/sdl/keymap.h"

namespace haybop {
namespace {

KeyCodes Plain(std::uint8_t code) {
  return KeyCodes{{code, 0}, 1};
}
KeyCodes Extended(std::uint8_t scan) {
  return KeyCodes{{0, scan}, 2};
}
constexpr KeyCodes kNothing{};

struct KeyCase {
  SDL_Scancode scancode;
  std::uint16_t modifiers;
  KeyCodes expected;
};

class KeyDownTest : public testing::TestWithParam<KeyCase> {};

TEST_P(KeyDownTest, GivesThePcCodes) {
  const KeyCase& c = GetParam();
  const KeyCodes got = TranslateKeyDown(c.scancode, c.modifiers);
  EXPECT_EQ(got.count, c.expected.count) << SDL_GetScancodeName(c.scancode);
  EXPECT_EQ(got, c.expected) << SDL_GetScancodeName(c.scancode);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, KeyDownTest,
    testing::Values(
        // Keys without a character.
        KeyCase{SDL_SCANCODE_RETURN, KMOD_NONE, Plain(13)},
        KeyCase{SDL_SCANCODE_KP_ENTER, KMOD_NUM, Plain(13)},
        KeyCase{SDL_SCANCODE_BACKSPACE, KMOD_NONE, Plain(8)},
        KeyCase{SDL_SCANCODE_ESCAPE, KMOD_NONE, Plain(27)},
        KeyCase{SDL_SCANCODE_TAB, KMOD_NONE, Plain(9)},
        KeyCase{SDL_SCANCODE_RETURN, KMOD_LSHIFT, Plain(13)},
        // Function keys run 59 .. 68.
        KeyCase{SDL_SCANCODE_F1, KMOD_NONE, Extended(59)},
        KeyCase{SDL_SCANCODE_F5, KMOD_NONE, Extended(63)},
        KeyCase{SDL_SCANCODE_F10, KMOD_NONE, Extended(68)},
        KeyCase{SDL_SCANCODE_F10, KMOD_NUM, Extended(68)},
        KeyCase{SDL_SCANCODE_F11, KMOD_NONE, kNothing},
        // The cursor block.
        KeyCase{SDL_SCANCODE_UP, KMOD_NONE, Extended(72)},
        KeyCase{SDL_SCANCODE_DOWN, KMOD_NONE, Extended(80)},
        KeyCase{SDL_SCANCODE_LEFT, KMOD_NONE, Extended(75)},
        KeyCase{SDL_SCANCODE_RIGHT, KMOD_NONE, Extended(77)},
        KeyCase{SDL_SCANCODE_HOME, KMOD_NONE, Extended(71)},
        KeyCase{SDL_SCANCODE_END, KMOD_NONE, Extended(79)},
        KeyCase{SDL_SCANCODE_PAGEUP, KMOD_NONE, Extended(73)},
        KeyCase{SDL_SCANCODE_PAGEDOWN, KMOD_NONE, Extended(81)},
        KeyCase{SDL_SCANCODE_INSERT, KMOD_NONE, Extended(82)},
        KeyCase{SDL_SCANCODE_DELETE, KMOD_NONE, Extended(83)},
        // The keypad without Num Lock moves the cursor; with it, its text event types.
        KeyCase{SDL_SCANCODE_KP_8, KMOD_NONE, Extended(72)},
        KeyCase{SDL_SCANCODE_KP_2, KMOD_NONE, Extended(80)},
        KeyCase{SDL_SCANCODE_KP_7, KMOD_NONE, Extended(71)},
        KeyCase{SDL_SCANCODE_KP_3, KMOD_NONE, Extended(81)},
        KeyCase{SDL_SCANCODE_KP_0, KMOD_NONE, Extended(82)},
        KeyCase{SDL_SCANCODE_KP_PERIOD, KMOD_NONE, Extended(83)},
        KeyCase{SDL_SCANCODE_KP_5, KMOD_NONE, kNothing},
        KeyCase{SDL_SCANCODE_KP_8, KMOD_NUM, kNothing},
        KeyCase{SDL_SCANCODE_KP_PERIOD, KMOD_NUM, kNothing},
        KeyCase{SDL_SCANCODE_KP_PLUS, KMOD_NONE, kNothing},
        // Typing keys come as text; modifiers alone are nothing.
        KeyCase{SDL_SCANCODE_A, KMOD_NONE, kNothing}, KeyCase{SDL_SCANCODE_1, KMOD_NONE, kNothing},
        KeyCase{SDL_SCANCODE_SPACE, KMOD_NONE, kNothing},
        KeyCase{SDL_SCANCODE_LSHIFT, KMOD_LSHIFT, kNothing},
        // Alt+Enter belongs to the window.
        KeyCase{SDL_SCANCODE_RETURN, KMOD_LALT, kNothing},
        KeyCase{SDL_SCANCODE_RETURN, KMOD_RALT, kNothing},
        KeyCase{SDL_SCANCODE_KP_ENTER, KMOD_LALT | KMOD_NUM, kNothing}));

TEST(FullscreenToggleTest, IsAltWithEitherEnter) {
  EXPECT_TRUE(IsFullscreenToggle(SDL_SCANCODE_RETURN, KMOD_LALT));
  EXPECT_TRUE(IsFullscreenToggle(SDL_SCANCODE_KP_ENTER, KMOD_RALT | KMOD_NUM));
  EXPECT_FALSE(IsFullscreenToggle(SDL_SCANCODE_RETURN, KMOD_LCTRL));
  EXPECT_FALSE(IsFullscreenToggle(SDL_SCANCODE_F10, KMOD_LALT));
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

/*
 * Checks how SDL key events become the game's key codes and the host's own actions. Keysym builds
 * an event by hand, so no window or SDL start-up is needed. The tests feed such events to
 * SdlHostKey and TranslateSdlKey, and bare modifier masks to SdlModifiers, each call standing
 * alone with no state shared between them.
 */
#include <gtest/gtest.h>

#include "device/sdl/keymap.h"

namespace haybop {
namespace {

SDL_Keysym Keysym(SDL_Scancode place, SDL_Keycode symbol, std::uint16_t modifiers = KMOD_NONE) {
  // The braces zero the fields not set below, so equal arguments give equal events.
  SDL_Keysym keysym{};
  keysym.scancode = place;
  keysym.sym = symbol;
  keysym.mod = modifiers;
  return keysym;
}

// Place and symbol are separate so that a row can describe a layout where they disagree.
struct PlaceCase {
  SDL_Scancode place;
  SDL_Keycode symbol;
  HostKey key;
};

TEST(SdlHostKeyTest, NamesKeysByPlaceAndTypingKeysByTheirSymbol) {
  // Where the two disagree, letters and plus follow the symbol, while the digit row and keypad
  // follow the place: right bracket typing + gives kPlus, but place 1 typing & gives digit 1. The
  // last two rows expect kNone.
  const PlaceCase cases[] = {
      {SDL_SCANCODE_RETURN, SDLK_RETURN, HostKey::kEnter},
      {SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, HostKey::kKeypadEnter},
      {SDL_SCANCODE_F1, SDLK_F1, HostKey::kF1},
      {SDL_SCANCODE_F10, SDLK_F10, HostKey::kF10},
      {SDL_SCANCODE_F12, SDLK_F12, HostKey::kF12},
      {SDL_SCANCODE_UP, SDLK_UP, HostKey::kUp},
      {SDL_SCANCODE_DELETE, SDLK_DELETE, HostKey::kDelete},
      {SDL_SCANCODE_KP_7, SDLK_KP_7, HostKey::kKeypad7},
      // A German keypad prints a comma on its point key: still the point key.
      {SDL_SCANCODE_KP_PERIOD, SDLK_KP_COMMA, HostKey::kKeypadDecimal},
      {SDL_SCANCODE_KP_PERIOD, SDLK_KP_PERIOD, HostKey::kKeypadDecimal},
      // On a German layout the key where US keyboards have Y types Z.
      {SDL_SCANCODE_Y, SDLK_z, HostKey::kLetterZ},
      {SDL_SCANCODE_A, SDLK_a, HostKey::kLetterA},
      {SDL_SCANCODE_5, SDLK_5, DigitKey(5)},
      // AZERTY's digit row prints symbols; it still counts as the digits.
      {SDL_SCANCODE_1, SDLK_AMPERSAND, DigitKey(1)},
      {SDL_SCANCODE_0, 0xE0 /* a grave */, DigitKey(0)},
      {SDL_SCANCODE_MINUS, SDLK_MINUS, HostKey::kMinus},
      {SDL_SCANCODE_EQUALS, SDLK_EQUALS, HostKey::kEquals},
      {SDL_SCANCODE_RIGHTBRACKET, SDLK_PLUS, HostKey::kPlus},
      {SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, HostKey::kNone},
      {SDL_SCANCODE_SEMICOLON, SDLK_SEMICOLON, HostKey::kNone},
  };
  for (const PlaceCase& c : cases) {
    // The message names the row, since every row fails on this same line.
    EXPECT_EQ(SdlHostKey(Keysym(c.place, c.symbol)), c.key)
        << SDL_GetScancodeName(c.place) << " / " << c.symbol;
  }
}

TEST(SdlModifiersTest, TakesEitherSideOfEachModifier) {
  const KeyModifiers left = SdlModifiers(KMOD_LSHIFT | KMOD_LCTRL | KMOD_LALT);
  // Num Lock is set only here, so the two masks check numLock both ways.
  const KeyModifiers right = SdlModifiers(KMOD_RSHIFT | KMOD_RCTRL | KMOD_RALT | KMOD_NUM);
  EXPECT_TRUE(left.shift && left.ctrl && left.alt && !left.numLock);
  EXPECT_TRUE(right.shift && right.ctrl && right.alt && right.numLock);
  // Caps Lock makes the mask nonzero yet must set none of the four flags.
  const KeyModifiers none = SdlModifiers(KMOD_CAPS);
  EXPECT_FALSE(none.shift || none.ctrl || none.alt || none.numLock);
}

TEST(TranslateSdlKeyTest, GivesTheGameItsCodesAndTheHostItsKeys) {
  const KeyPress point = TranslateSdlKey(Keysym(SDL_SCANCODE_KP_PERIOD, SDLK_KP_COMMA, KMOD_NUM));
  EXPECT_EQ(point.codes, (KeyCodes{{'.', 0}, 1}));
  EXPECT_TRUE(point.dropText);  // the layout's comma is not typed as well
  const KeyPress shiftF10 = TranslateSdlKey(Keysym(SDL_SCANCODE_F10, SDLK_F10, KMOD_LSHIFT));
  // Two codes, the zero first; the point key above gives one.
  EXPECT_EQ(shiftF10.codes, (KeyCodes{{0, 93}, 2}));
  EXPECT_EQ(TranslateSdlKey(Keysym(SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_RALT)).action,
            HostAction::kToggleFullscreen);
  EXPECT_EQ(TranslateSdlKey(Keysym(SDL_SCANCODE_MINUS, SDLK_MINUS, KMOD_LCTRL)).action,
            HostAction::kVolumeDown);
}

}  // namespace
}  // namespace haybop

// The options menu, driven by scripted keys on the virtual platform.
#include "screens/menu.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "artwork/sprites.h"
#include "device/graph.h"
#include "device/keys.h"
#include "device/virtual/virtual_platform.h"
#include "farm/colors.h"
#include "sound/sound.h"
#include "support/exit_path.h"
#include "support/screen_probe.h"

namespace haybop {
namespace {

constexpr std::array<int, 5> kItemY = {75, 125, 175, 225, 275};
constexpr std::array<int, 5> kPointerY = {95, 145, 195, 245, 295};

// Stripes shifted by the sprite's id, in colours that are neither the sky
// nor the white of the names, so the names can be told from the portraits.
std::uint8_t SyntheticPixel(int id, int x, int y) {
  constexpr std::array<std::uint8_t, 12> kStripes = {2, 3, 4, 5, 6, 7, 8, 10, 11, 12, 13, 14};
  return kStripes[static_cast<std::size_t>((id + x + 2 * y) % 12)];
}

using testing::Pixel;

// Only the top `rows` rows when text is written over the rest.
bool SpriteIsAt(int x, int y, SpriteId id, std::optional<int> rows = std::nullopt) {
  return testing::ShowsSprite(x, y, id, SyntheticPixel, rows);
}

struct Options {
  std::uint16_t points = 0;
  std::uint8_t computer = 0;
  Player first{};
  bool sound = false;
  friend bool operator==(const Options&, const Options&) = default;
  friend std::ostream& operator<<(std::ostream& os, const Options& o) {
    return os << "{points " << o.points << ", computer " << int{o.computer} << ", first "
              << int{o.first} << ", sound " << o.sound << "}";
  }
};

constexpr Options kDefaults{5, 0, kFarmerDan, true};

class MenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::InstallStandInSprites(SyntheticPixel);
    ActiveScreen().Active().fill(0);
    SoundOn = false;
  }
  void TearDown() override { SoundOn = false; }

  // U, D: the arrows; E: Enter; F: F10. They arrive after the menu has
  // opened, so its flush leaves them alone.
  void Type(std::string_view script) {
    const std::uint64_t at = vp->NowMs() + 1;
    for (char c : script) {
      switch (c) {
        case 'U':
          vp->QueueExtended(kScanUp, at);
          break;
        case 'D':
          vp->QueueExtended(kScanDown, at);
          break;
        case 'E':
          vp->QueueKey(kKeyEnter, at);
          break;
        case 'F':
          vp->QueueExtended(kScanF10, at);
          break;
        default:
          FAIL() << "unknown script key " << c;
      }
    }
  }

  // Runs the menu to its end.
  Options Run() {
    Options o{99, 99, Player{99}, false};
    OptionsMenu(o.points, o.computer, o.first);
    o.sound = SoundOn;
    return o;
  }

  // Runs the menu until the scripted keys are used up, and looks at it then.
  Options RunUntilKeysRunOut() {
    Options o{99, 99, Player{99}, false};
    EXPECT_THROW(OptionsMenu(o.points, o.computer, o.first), KeysExhausted);
    o.sound = SoundOn;
    // Cut short, the menu could not close; do it for it, as the next screen
    // relies on the small font.
    SetTextStyle(DefaultFont, HorizDir, 1);
    return o;
  }

  // Pixels of an item line that differ from the line drawn alone on the
  // hidden page; fails if the reference itself shows no text.
  int ItemMismatches(int item, std::string_view text) {
    const int y = kItemY[static_cast<std::size_t>(item)];
    const TextStyle style = ActiveScreen().text;
    SetActivePage(1);
    SetFillStyle(SolidFill, kSkyColor);
    Bar(155, y, 639, y + 40);
    SetMenuTextStyle();
    SetColor(kBlackColor);
    OutTextXY(155, y, text);
    SetColor(kHighlightColor);
    OutTextXY(156, y + 1, text);
    SetActivePage(0);
    ActiveScreen().text = style;
    int mismatches = 0;
    int dark = 0;
    int blue = 0;
    for (int py = y; py <= y + 40; ++py) {
      for (int px = 155; px <= 638; ++px) {
        mismatches += Pixel(px, py) != Pixel(px, py, 1);
        dark += Pixel(px, py, 1) == kBlackColor;
        blue += Pixel(px, py, 1) == kHighlightColor;
      }
    }
    EXPECT_GT(dark, 0) << text;
    EXPECT_GT(blue, 0) << text;
    return mismatches;
  }

  // The pointer position, if exactly one of the five places shows the cow
  // and the others are sky.
  std::optional<int> Pointer() {
    std::optional<int> found;
    for (int p : kPointerY) {
      if (SpriteIsAt(125, p, CowEast)) {
        if (found) return std::nullopt;
        found = p;
        continue;
      }
      for (int y = p; y < p + 12; ++y) {
        for (int x = 125; x <= 141; ++x) {
          if (Pixel(x, y) != kSkyColor) return std::nullopt;
        }
      }
    }
    return found;
  }

  ScopedVirtualPlatform vp;
  testing::SavedSprites saved_;
};

// ---- The page ---------------------------------------------------------------

TEST_F(MenuTest, OpeningPageShowsTheDefaults) {
  const Options o = RunUntilKeysRunOut();
  EXPECT_EQ(o, kDefaults);
  for (const auto& [x, y] :
       std::array<std::pair<int, int>, 4>{{{0, 0}, {639, 0}, {0, 349}, {639, 349}}}) {
    EXPECT_EQ(Pixel(x, y), kWhiteColor) << x << "," << y;
  }
  EXPECT_EQ(Pixel(1, 1), kSkyColor);
  EXPECT_EQ(Pixel(638, 348), kSkyColor);
  // The names are written over the portraits' last five rows.
  EXPECT_TRUE(SpriteIsAt(25, 5, FaceDan, 45));
  EXPECT_TRUE(SpriteIsAt(564, 5, FaceStan, 45));
  EXPECT_EQ(Pointer(), 95);

  const std::array<const char*, 5> texts = {"Farmer Dan goes first", "Two player game",
                                            "Play to 5 points", "Sound is on", "Begin"};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(ItemMismatches(i, texts[i]), 0) << texts[i];

  // The names under the portraits, in white in the small font.
  SetActivePage(1);
  ActiveScreen().Active().fill(kSkyColor);
  SetTextStyle(DefaultFont, HorizDir, 1);
  SetColor(kWhiteColor);
  OutTextXY(7, 50, "Farmer Dan");
  OutTextXY(539, 50, "Farmer Stan");
  SetActivePage(0);
  // White on the menu exactly where the reference is white; the rest of
  // those rows is sky or portrait.
  int mismatches = 0;
  int white = 0;
  for (int y = 50; y < 58; ++y) {
    for (int x = 1; x < 639; ++x) {
      mismatches += (Pixel(x, y) == kWhiteColor) != (Pixel(x, y, 1) == kWhiteColor);
      white += Pixel(x, y, 1) == kWhiteColor;
    }
  }
  EXPECT_EQ(mismatches, 0);
  EXPECT_GT(white, 0);
}

TEST_F(MenuTest, ClosingLeavesTheSmallFontAndNoSound) {
  Type("UE");
  EXPECT_EQ(Run(), kDefaults);
  EXPECT_EQ(ActiveScreen().text.font, DefaultFont);
  EXPECT_EQ(ActiveScreen().text.direction, HorizDir);
  EXPECT_EQ(ActiveScreen().text.size, 1);
  // And no scale of its big letters left behind for the next screen.
  const TextStyle& style = ActiveScreen().text;
  EXPECT_EQ((std::array{style.multX, style.divX, style.multY, style.divY}),
            (std::array{1, 1, 1, 1}));
  EXPECT_TRUE(vp->Tones().empty());
  EXPECT_EQ(vp->PendingKeys(), 0u);
}

// ---- The lettering ------------------------------------------------------------

// Every text a line can show, drawn as the menu draws it: in colour 0 at
// (155, y), then in colour 9 at (156, y + 1). Each must stay within its
// erase rectangle (155, y) to (639, y + 40). They are drawn 100 pixels
// further left, so that ink past the right edge would show rather than be
// clipped away.
const char* const kAllLineTexts[] = {
    "Farmer Dan goes first",
    "Farmer Stan goes first",
    "Two player game",
    "Computer is Farmer Dan",
    "Computer is Farmer Stan",
    "Play to 5 points",
    "Play to 100 points",
    "Sound is on",
    "Sound is off",
    "Begin",
};

TEST_F(MenuTest, EveryLineStaysInsideItsEraseRectangle) {
  constexpr int kShift = 100;
  SetMenuTextStyle();
  for (const char* line : kAllLineTexts) {
    for (const int y : {kItemY.front(), kItemY.back()}) {
      SCOPED_TRACE(std::string(line) + " at " + std::to_string(y));
      ActiveScreen().Active().fill(kSkyColor);
      SetColor(kBlackColor);
      OutTextXY(155 - kShift, y, line);
      SetColor(kHighlightColor);
      OutTextXY(156 - kShift, y + 1, line);
      int ink = 0;
      for (int py = 0; py < kScreenHeight; ++py) {
        for (int px = 0; px < kScreenWidth; ++px) {
          if (Pixel(px, py) == kSkyColor) continue;
          ++ink;
          EXPECT_GE(px + kShift, 155);
          EXPECT_LE(px + kShift, 639);
          EXPECT_GE(py, y);
          EXPECT_LE(py, y + 40);
        }
      }
      EXPECT_GT(ink, 0);
    }
  }
  SetTextStyle(DefaultFont, HorizDir, 1);
}

TEST_F(MenuTest, TheCapitalsAreLarge) {
  SetMenuTextStyle();
  ActiveScreen().Active().fill(kSkyColor);
  SetColor(kHighlightColor);
  OutTextXY(200, 100, "H");
  SetTextStyle(DefaultFont, HorizDir, 1);
  int top = kScreenHeight;
  int bottom = -1;
  for (int py = 0; py < kScreenHeight; ++py) {
    for (int px = 0; px < kScreenWidth; ++px) {
      if (Pixel(px, py) == kSkyColor) continue;
      top = std::min(top, py);
      bottom = std::max(bottom, py);
    }
  }
  ASSERT_GE(bottom, top);
  EXPECT_GE(bottom - top + 1, 25);
  EXPECT_LE(bottom - top + 1, 28);
}

// ---- The pointer ----------------------------------------------------------------

struct PointerCase {
  const char* name;
  const char* keys;
  int pointerY;
};

class PointerTest : public MenuTest, public ::testing::WithParamInterface<PointerCase> {};

TEST_P(PointerTest, ArrowsMoveThePointerRoundTheRing) {
  Type(GetParam().keys);
  RunUntilKeysRunOut();
  EXPECT_EQ(Pointer(), GetParam().pointerY);
}

INSTANTIATE_TEST_SUITE_P(
    Moves, PointerTest,
    ::testing::Values(PointerCase{"None", "", 95}, PointerCase{"DownOnce", "D", 145},
                      PointerCase{"DownToBegin", "DDDD", 295},
                      PointerCase{"DownWrapsToTheTop", "DDDDD", 95},
                      PointerCase{"DownElevenTimes", "DDDDDDDDDDD", 145},
                      PointerCase{"UpWrapsToBegin", "U", 295}, PointerCase{"UpTwice", "UU", 245},
                      PointerCase{"UpSixTimes", "UUUUUU", 295}, PointerCase{"DownThenUp", "DU", 95},
                      PointerCase{"UpThenDown", "UD", 95}),
    [](const auto& tc) { return std::string(tc.param.name); });

// ---- Choices ------------------------------------------------------------------------

std::string Repeat(char c, int n) {
  return std::string(static_cast<std::size_t>(n), c);
}

struct ChoiceCase {
  std::string name;
  std::string keys;  // ends on "Begin"
  Options options;
  std::array<const char*, 4> texts;
};

class ChoiceTest : public MenuTest, public ::testing::WithParamInterface<ChoiceCase> {};

TEST_P(ChoiceTest, EnterChangesThePointedItem) {
  const ChoiceCase& c = GetParam();
  Type(c.keys);
  EXPECT_EQ(Run(), c.options);
  EXPECT_EQ(vp->PendingKeys(), 0u) << "the menu ended before its keys were used up";
  for (int i = 0; i < 4; ++i) EXPECT_EQ(ItemMismatches(i, c.texts[i]), 0) << c.texts[i];
  EXPECT_EQ(ItemMismatches(4, "Begin"), 0);
  EXPECT_TRUE(vp->Tones().empty());
}

const std::array<const char*, 4> kDefaultTexts = {"Farmer Dan goes first", "Two player game",
                                                  "Play to 5 points", "Sound is on"};

std::array<const char*, 4> With(int item, const char* text) {
  std::array<const char*, 4> t = kDefaultTexts;
  t[static_cast<std::size_t>(item)] = text;
  return t;
}

INSTANTIATE_TEST_SUITE_P(
    Items, ChoiceTest,
    ::testing::Values(
        ChoiceCase{"BeginAtOnce", "UE", kDefaults, kDefaultTexts},
        ChoiceCase{"BeginAfterWrapping", "UUUUUUE", kDefaults, kDefaultTexts},
        ChoiceCase{
            "StanFirst", "EUE", {5, 0, kFarmerStan, true}, With(0, "Farmer Stan goes first")},
        ChoiceCase{"DanFirstAgain", "EEUE", kDefaults, kDefaultTexts},
        ChoiceCase{
            "ComputerDan", "DEDDDE", {5, 1, kFarmerDan, true}, With(1, "Computer is Farmer Dan")},
        ChoiceCase{"ComputerStan",
                   "DEEDDDE",
                   {5, 2, kFarmerDan, true},
                   With(1, "Computer is Farmer Stan")},
        ChoiceCase{"ComputerOffAgain", "DEEEDDDE", kDefaults, kDefaultTexts},
        ChoiceCase{"TenPoints", "DDEDDE", {10, 0, kFarmerDan, true}, With(2, "Play to 10 points")},
        ChoiceCase{"HundredPoints",
                   "DD" + Repeat('E', 19) + "DDE",
                   {100, 0, kFarmerDan, true},
                   With(2, "Play to 100 points")},
        ChoiceCase{"TwentyPressesBackToFive", "DD" + Repeat('E', 20) + "DDE", kDefaults,
                   kDefaultTexts},
        ChoiceCase{"SoundOff", "DDDEDE", {5, 0, kFarmerDan, false}, With(3, "Sound is off")},
        ChoiceCase{"SoundOnAgain", "DDDEEDE", kDefaults, kDefaultTexts},
        // Enter still acts on the right item after wraps either way.
        ChoiceCase{"ComputerAfterWrappingDown",
                   "DDDDDDEUUE",
                   {5, 1, kFarmerDan, true},
                   With(1, "Computer is Farmer Dan")},
        ChoiceCase{"PointsAfterWrappingUp",
                   "UUUUUUUUEDDE",
                   {10, 0, kFarmerDan, true},
                   With(2, "Play to 10 points")},
        ChoiceCase{"EverythingChanged",
                   "EDEDEDEDE",
                   {10, 1, kFarmerStan, false},
                   {"Farmer Stan goes first", "Computer is Farmer Dan", "Play to 10 points",
                    "Sound is off"}}),
    [](const auto& tc) { return tc.param.name; });

TEST_F(MenuTest, SecondMatchMenuStartsFromTheDefaults) {
  // The match hands the same variables to every menu.
  std::uint16_t points = 0;
  std::uint8_t computer = 0;
  Player first{};
  Type("EDEDEDEDE");
  OptionsMenu(points, computer, first);
  EXPECT_EQ((Options{points, computer, first, SoundOn}), (Options{10, 1, kFarmerStan, false}));
  Type("UE");
  OptionsMenu(points, computer, first);
  EXPECT_EQ((Options{points, computer, first, SoundOn}), kDefaults);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(ItemMismatches(i, kDefaultTexts[i]), 0);
}

// ---- Keys that do nothing, keys typed early, F10 ------------------------------------------

struct DeadKey {
  const char* name;
  std::uint8_t code;
  bool extended;
};

class DeadKeyTest : public MenuTest, public ::testing::WithParamInterface<DeadKey> {};

TEST_P(DeadKeyTest, ChangesNothingAndMakesNoSound) {
  RunUntilKeysRunOut();
  const Page opened = ActiveScreen().pages[0];

  ActiveScreen().pages[0].fill(0);
  const DeadKey& k = GetParam();
  const std::uint64_t at = vp->NowMs() + 1;
  if (k.extended) {
    vp->QueueExtended(k.code, at);
  } else {
    vp->QueueKey(k.code, at);
  }
  EXPECT_EQ(RunUntilKeysRunOut(), kDefaults);
  EXPECT_EQ(vp->PendingKeys(), 0u);
  EXPECT_TRUE(ActiveScreen().pages[0] == opened);
  EXPECT_TRUE(vp->Tones().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Keys, DeadKeyTest,
    ::testing::Values(DeadKey{"LetterA", 'a', false}, DeadKey{"LetterQ", 'Q', false},
                      // The characters that share their codes with the arrows and F10.
                      DeadKey{"LetterH", 'H', false}, DeadKey{"LetterP", 'P', false},
                      DeadKey{"LetterD", 'D', false}, DeadKey{"Digit0", '0', false},
                      DeadKey{"Digit9", '9', false}, DeadKey{"Space", ' ', false},
                      DeadKey{"Escape", kKeyEscape, false},
                      DeadKey{"Backspace", kKeyBackspace, false}, DeadKey{"Tab", 9, false},
                      DeadKey{"LeftArrow", kScanLeft, true},
                      DeadKey{"RightArrow", kScanRight, true}, DeadKey{"F1", 59, true},
                      DeadKey{"Home", 71, true}),
    [](const auto& tc) { return std::string(tc.param.name); });

TEST_F(MenuTest, KeysTypedBeforeTheMenuAreDiscarded) {
  // Enter, down, F10 and a letter, all waiting when the menu opens.
  vp->QueueKey(kKeyEnter);
  vp->QueueExtended(kScanDown);
  vp->QueueExtended(kScanF10);
  vp->QueueKey('x');
  Type("UE");
  EXPECT_EQ(Run(), kDefaults);
  EXPECT_EQ(vp->PendingKeys(), 0u);
}

struct ExitCase {
  const char* name;
  const char* keys;  // ends with F10
};

class ExitTest : public MenuTest, public ::testing::WithParamInterface<ExitCase> {};

TEST_P(ExitTest, F10TakesTheExitPath) {
  testing::StandInExitPath exitPath;
  Type(GetParam().keys);
  vp->QueueKey('x', vp->NowMs() + 2);  // typed after F10: the menu reads no further
  std::uint16_t points = 0;
  std::uint8_t computer = 0;
  Player first{};
  EXPECT_THROW(OptionsMenu(points, computer, first), testing::ExitPathTaken);
  EXPECT_EQ(vp->PendingKeys(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Where, ExitTest,
                         ::testing::Values(ExitCase{"AtOnce", "F"},
                                           ExitCase{"AfterChanges", "EDEDDF"},
                                           ExitCase{"OnBegin", "UF"}),
                         [](const auto& tc) { return std::string(tc.param.name); });

}  // namespace
}  // namespace haybop

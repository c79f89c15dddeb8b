// The launch prompt and its number entry field on the virtual platform: the
// keys each field takes and the sounds it answers with, the conversion of the
// typed text, the two bounds of each value, and the screen under the box.
#include "screens/prompt.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "artwork/sprites.h"
#include "device/graph.h"
#include "device/keys.h"
#include "device/virtual/virtual_platform.h"
#include "farm/colors.h"
#include "farm/geometry.h"
#include "sound/sound.h"
#include "support/exit_path.h"
#include "support/screen_probe.h"

namespace haybop {
namespace {

constexpr int kStanBoxX = 516;

// Beep numbers as heard; an ErrorBuzz is four of them.
using Beeps = std::vector<unsigned>;
const Beeps kBuzz = {20, 200, 20, 200};

Beeps Join(std::initializer_list<Beeps> parts) {
  Beeps all;
  for (const Beeps& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

Beeps Repeat(unsigned beep, std::size_t times) {
  return Beeps(times, beep);
}

// What the speaker log shows for those beeps: each one a tone (where it is
// above 18 Hz) and a silence.
std::vector<unsigned> ToneLog(const Beeps& beeps) {
  std::vector<unsigned> hz;
  for (unsigned n : beeps) {
    if (10 * n > 18) hz.push_back(10 * n);
    hz.push_back(0);
  }
  return hz;
}

// A key script: characters as typed, an extended key as 0x100 + scan code.
constexpr int Ext(int scan) {
  return 0x100 + scan;
}

using testing::Pixel;

std::uint8_t SpritePixel(int id, int x, int y) {
  return static_cast<std::uint8_t>((3 * id + x + 2 * y) % 16);
}

std::uint8_t BackgroundPixel(int x, int y) {
  return static_cast<std::uint8_t>((x + 3 * y) % 16);
}

class PromptTest : public ::testing::Test {
 protected:
  void SetUp() override {
    savedSound_ = SoundOn;
    SoundOn = true;
    // Portraits of stripes that tell each of the four apart.
    for (SpriteId id : {FaceDan, FaceDanAiming, FaceStan, FaceStanAiming}) {
      testing::InstallStandInSprite(id, SpritePixel);
    }
    Page& page = ActiveScreen().Active();
    for (int y = 0; y < kScreenHeight; ++y)
      for (int x = 0; x < kScreenWidth; ++x) page[y * kScreenWidth + x] = BackgroundPixel(x, y);
  }
  void TearDown() override { SoundOn = savedSound_; }

  // Keys typed at atMs; by default just after the field opens, since keys
  // already waiting then are thrown away.
  void Type(const std::vector<int>& keys, std::optional<std::uint64_t> atMs = std::nullopt) {
    const std::uint64_t at = atMs.value_or(vp_->NowMs() + 1);
    for (int key : keys) {
      if (key >= 0x100) {
        vp_->QueueExtended(static_cast<std::uint8_t>(key - 0x100), at);
      } else {
        vp_->QueueKey(static_cast<std::uint8_t>(key), at);
      }
    }
  }
  void Type(std::string_view text, std::optional<std::uint64_t> atMs = std::nullopt) {
    Type(std::vector<int>(text.begin(), text.end()), atMs);
  }

  std::vector<unsigned> Heard() {
    std::vector<unsigned> hz;
    for (const auto& tone : vp_->Tones()) hz.push_back(tone.hz);
    return hz;
  }

  // Runs the prompt until the script runs out of keys, and leaves the screen
  // as the field that waits for the next key shows it.
  void PromptUntilKeysRunOut(Player player) { EXPECT_THROW(PromptLaunch(player), KeysExhausted); }

  ScopedVirtualPlatform vp_;

 private:
  testing::SavedSprites savedSprites_;
  bool savedSound_ = false;
};

// ---- The entry field --------------------------------------------------------

struct FieldCase {
  std::string name;
  std::vector<int> keys;  // Enter follows
  double value;
  Beeps beeps;
};

class FieldKeyTest : public PromptTest, public ::testing::WithParamInterface<FieldCase> {};

TEST_P(FieldKeyTest, AnswersEachKeyAndConvertsTheText) {
  const FieldCase& c = GetParam();
  Type(c.keys);
  Type("\r");
  double value = 99;
  ReadNumber(68, 48, value);
  EXPECT_EQ(value, c.value);
  EXPECT_EQ(Heard(), ToneLog(c.beeps));
  EXPECT_EQ(vp_->PendingKeys(), 0u);
}

std::vector<int> KeysOf(std::string_view text) {
  return {text.begin(), text.end()};
}

INSTANTIATE_TEST_SUITE_P(
    Keys, FieldKeyTest,
    ::testing::Values(
        FieldCase{"TwoDigits", KeysOf("45"), 45, {100, 100, 75}},
        FieldCase{"LeadingZeros", KeysOf("007"), 7, {100, 100, 100, 75}},
        FieldCase{"Fraction", KeysOf("12.75"), 12.75, Join({Repeat(100, 5), {75}})},
        FieldCase{"TrailingPoint", KeysOf("5."), 5, {100, 100, 75}},
        FieldCase{"LeadingPoint", KeysOf(".5"), 0.5, {100, 100, 75}},
        FieldCase{"PointAlone", KeysOf("."), 0, {100, 75}}, FieldCase{"Empty", {}, 0, kBuzz},
        FieldCase{"TwoPoints", KeysOf(".."), 0, Join({{100, 100}, kBuzz})},
        FieldCase{"ThreeParts", KeysOf("1.2.3"), 0, Join({Repeat(100, 5), kBuzz})},
        FieldCase{"BackspaceOnEmpty", KeysOf("\b7"), 7, Join({kBuzz, {100, 75}})},
        FieldCase{"BackspaceRemovesTheLast", KeysOf("12\b3"), 13, {100, 100, 30, 100, 75}},
        FieldCase{"BackspaceToEmpty", KeysOf("12\b\b\b"), 0,
                  Join({{100, 100, 30, 30}, kBuzz, kBuzz})},
        FieldCase{"EighthDigitRefused", KeysOf("12345678"), 1234567,
                  Join({Repeat(100, 7), kBuzz, {75}})},
        FieldCase{"EighthPointRefused", KeysOf("1234567."), 1234567,
                  Join({Repeat(100, 7), kBuzz, {75}})},
        FieldCase{"RoomAgainAfterBackspace", KeysOf("12345678\b9"), 1234569,
                  Join({Repeat(100, 7), kBuzz, {30, 100, 75}})},
        FieldCase{"Letters", KeysOf("a4Z"), 4, Join({kBuzz, {100}, kBuzz, {75}})},
        FieldCase{"SignsAndBlanks", KeysOf("-+ 2"), 2, Join({kBuzz, kBuzz, kBuzz, {100, 75}})},
        FieldCase{"Escape",
                  KeysOf("\x1b"
                         "3"),
                  3, Join({kBuzz, {100, 75}})},
        FieldCase{"Arrows",
                  {Ext(kScanUp), Ext(kScanDown), Ext(kScanLeft), Ext(kScanRight), '9'},
                  9,
                  Join({kBuzz, kBuzz, kBuzz, kBuzz, {100, 75}})},
        FieldCase{"OtherFunctionKey", {Ext(59), '1'}, 1, Join({kBuzz, {100, 75}})}),
    [](const auto& param) { return param.param.name; });

TEST_F(PromptTest, BeepsLastTwentyMillisecondsWithTenOfSilence) {
  Type("45\r");
  double value = 0;
  ReadNumber(68, 48, value);
  using Tone = VirtualPlatform::ToneEvent;
  // The keys arrive at 1 ms.
  const std::vector<Tone> expected = {{1, 1000}, {21, 0}, {31, 1000}, {51, 0}, {61, 750}, {81, 0}};
  EXPECT_EQ(vp_->Tones(), expected);
  EXPECT_EQ(vp_->NowMs(), 91u);
}

TEST_F(PromptTest, WithTheSoundOffTheFieldTakesTheSameTime) {
  SoundOn = false;
  Type("4x\r");
  double value = 0;
  ReadNumber(68, 48, value);
  EXPECT_EQ(value, 4);
  for (const auto& tone : vp_->Tones()) EXPECT_EQ(tone.hz, 0u);
  EXPECT_EQ(vp_->NowMs(), 1u + 30u + 120u + 30u);
}

TEST_F(PromptTest, KeysWaitingWhenTheFieldOpensAreDiscarded) {
  Type("99", 0);
  Type("4\r", 10);
  double value = 0;
  ReadNumber(68, 48, value);
  EXPECT_EQ(value, 4);
}

TEST_F(PromptTest, TheFieldShowsTheTextInWhiteOnItsClearedRectangle) {
  Type("12\b7");
  EXPECT_THROW(
      {
        double value = 0;
        ReadNumber(100, 200, value);
      },
      KeysExhausted);
  // The same text drawn by hand on a page of the field's colour.
  SetActivePage(1);
  SetFillStyle(SolidFill, kFieldColor);
  Bar(100, 200, 149, 208);
  SetColor(kWhiteColor);
  OutTextXY(100, 200, "17");
  const Page reference = ActiveScreen().pages[1];
  SetActivePage(0);
  int white = 0;
  for (int y = 200; y <= 208; ++y) {
    for (int x = 100; x <= 149; ++x) {
      EXPECT_EQ(Pixel(x, y), reference[y * kScreenWidth + x]) << x << "," << y;
      white += Pixel(x, y) == kWhiteColor;
    }
  }
  EXPECT_GT(white, 0);
  // Around it the screen is untouched.
  for (int x = 90; x <= 99; ++x) EXPECT_EQ(Pixel(x, 204), BackgroundPixel(x, 204));
  for (int x = 100; x <= 160; ++x) EXPECT_EQ(Pixel(x, 209), BackgroundPixel(x, 209));
}

// Seven characters are six pixels wider than the field clears; once the
// seventh is gone, nothing of it may stay beyond the field.
TEST_F(PromptTest, ASeventhCharacterLeavesNothingBehindWhenRemoved) {
  Type("1234567\b");
  EXPECT_THROW(
      {
        double value = 0;
        ReadNumber(584, 56, value);
      },
      KeysExhausted);
  for (int y = 56; y <= 64; ++y) {
    for (int x = 634; x <= 639; ++x) {
      EXPECT_EQ(Pixel(x, y), BackgroundPixel(x, y)) << x << "," << y;
    }
  }
}

TEST_F(PromptTest, F10InTheFieldTakesTheExitPath) {
  testing::StandInExitPath exitPath;
  Type({'4', Ext(kScanF10), '5'});
  double value = 0;
  EXPECT_THROW(ReadNumber(68, 48, value), testing::ExitPathTaken);
  EXPECT_EQ(vp_->PendingKeys(), 1u) << "the field reads nothing after F10";
}

// ---- The conversion ---------------------------------------------------------

TEST(ConvertEntryTest, ReadsDigitsWithAtMostOnePoint) {
  struct Case {
    std::string_view text;
    std::optional<double> value;
  };
  const Case cases[] = {
      {"45", 45},           {"007", 7},
      {"12.75", 12.75},     {"5.", 5},
      {".5", 0.5},          {".", 0},
      {"", std::nullopt},   {"1.2.3", std::nullopt},
      {"..", std::nullopt}, {"0", 0},
      {"1234567", 1234567}, {"90.5", 90.5},
      {"4a", std::nullopt}, {"-1", std::nullopt},
      {" 1", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ConvertEntry(c.text), c.value) << '"' << c.text << '"';
  }
}

// ---- The prompt's range tests -----------------------------------------------

struct RangeCase {
  std::string name;
  std::string text;
  bool number;    // the text converts (Beep 75) or not (a buzz, value 0)
  bool buzzed;    // outside 1 .. 90 (speed: 1 .. 400)
  bool accepted;  // above 0 and below 91 (speed: 401)
  double value;   // as accepted
};

class AngleRangeTest : public PromptTest, public ::testing::WithParamInterface<RangeCase> {};
class SpeedRangeTest : public PromptTest, public ::testing::WithParamInterface<RangeCase> {};

// The beeps of one entry as the field and the range test answer it.
Beeps EntryBeeps(const RangeCase& c) {
  return Join(
      {Repeat(100, c.text.size()), c.number ? Beeps{75} : kBuzz, c.buzzed ? kBuzz : Beeps{}});
}

const Beeps kAngle45 = {100, 100, 75};
const Beeps kSpeed100 = {100, 100, 100, 75};

TEST_P(AngleRangeTest, BuzzesOutsideOneToNinetyAndTakesWhatLiesAboveZeroAndBelowNinetyOne) {
  const RangeCase& c = GetParam();
  Type(c.text + "\r");
  if (!c.accepted) Type("45\r", 10000);
  Type("100\r", 20000);
  const Shot shot = PromptLaunch(kFarmerDan);
  EXPECT_EQ(shot.Angle, c.accepted ? c.value : 45);
  EXPECT_EQ(shot.Speed, 100);
  EXPECT_EQ(Heard(), ToneLog(Join({EntryBeeps(c), c.accepted ? Beeps{} : kAngle45, kSpeed100})));
}

INSTANTIATE_TEST_SUITE_P(Angles, AngleRangeTest,
                         ::testing::Values(RangeCase{"Zero", "0", true, true, false, 0},
                                           RangeCase{"Half", "0.5", true, true, true, 0.5},
                                           RangeCase{"One", "1", true, false, true, 1},
                                           RangeCase{"Ninety", "90", true, false, true, 90},
                                           RangeCase{"NinetyAndAHalf", "90.5", true, true, true,
                                                     90.5},
                                           RangeCase{"NinetyOne", "91", true, true, false, 0},
                                           RangeCase{"Empty", "", false, true, false, 0},
                                           RangeCase{"PointAlone", ".", true, true, false, 0},
                                           RangeCase{"TwoPoints", "4.5.", false, true, false, 0}),
                         [](const auto& param) { return param.param.name; });

TEST_P(SpeedRangeTest, BuzzesOutsideOneToFourHundredAndTakesWhatLiesAboveZeroAndBelow401) {
  const RangeCase& c = GetParam();
  Type("45\r");
  Type(c.text + "\r", 10000);
  if (!c.accepted) Type("100\r", 20000);
  const Shot shot = PromptLaunch(kFarmerStan);
  EXPECT_EQ(shot.Angle, 45);
  EXPECT_EQ(shot.Speed, c.accepted ? c.value : 100);
  EXPECT_EQ(Heard(), ToneLog(Join({kAngle45, EntryBeeps(c), c.accepted ? Beeps{} : kSpeed100})));
}

INSTANTIATE_TEST_SUITE_P(
    Speeds, SpeedRangeTest,
    ::testing::Values(RangeCase{"Zero", "0", true, true, false, 0},
                      RangeCase{"Tenth", "0.1", true, true, true, 0.1},
                      RangeCase{"One", "1", true, false, true, 1},
                      RangeCase{"FourHundred", "400", true, false, true, 400},
                      RangeCase{"FourHundredAndAHalf", "400.5", true, true, true, 400.5},
                      RangeCase{"FourHundredAndOne", "401", true, true, false, 0},
                      RangeCase{"Empty", "", false, true, false, 0}),
    [](const auto& param) { return param.param.name; });

TEST_F(PromptTest, KeysTypedDuringTheBuzzOfARefusedValueAreDiscarded) {
  // "91", typed at 1 ms, is answered by 60 ms of beeps, Beep(75) until 91 ms
  // and the range buzz until 211 ms; the 7 arrives in the middle of the buzz.
  Type("91\r");
  Type("7", 150);
  Type("45\r", 300);
  Type("120\r", 1000);
  const Shot shot = PromptLaunch(kFarmerDan);
  EXPECT_EQ(shot.Angle, 45);
  EXPECT_EQ(shot.Speed, 120);
}

struct FieldChoice {
  std::string name;
  std::vector<int> angleKeys;
  std::vector<int> speedKeys;  // typed once the speed field is open
};

class PromptF10Test : public PromptTest, public ::testing::WithParamInterface<FieldChoice> {};

TEST_P(PromptF10Test, TakesTheExitPath) {
  testing::StandInExitPath exitPath;
  Type(GetParam().angleKeys);
  Type(GetParam().speedKeys, 1000);
  vp_->QueueKey(' ', 5000);  // not read: F10 is the last key the prompt takes
  EXPECT_THROW(PromptLaunch(kFarmerStan), testing::ExitPathTaken);
  EXPECT_EQ(vp_->PendingKeys(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Fields, PromptF10Test,
    ::testing::Values(FieldChoice{"InTheAngleField", {'3', Ext(kScanF10)}, {}},
                      FieldChoice{"InTheSpeedField", {'3', '0', '\r'}, {'5', Ext(kScanF10)}}),
    [](const auto& param) { return param.param.name; });

// ---- The screen -------------------------------------------------------------

struct FarmerCase {
  std::string name;
  Player player;
  int boxX, portraitX;
  SpriteId aiming, normal;
};

class PromptScreenTest : public PromptTest, public ::testing::WithParamInterface<FarmerCase> {
 protected:
  bool ShowsSprite(int x0, int y0, SpriteId id, std::optional<int> rows = std::nullopt) const {
    return testing::ShowsSprite(x0, y0, id, SpritePixel, rows);
  }
};

TEST_P(PromptScreenTest, OpensTheBoxUnderTheAimingPortrait) {
  const FarmerCase& c = GetParam();
  PromptUntilKeysRunOut(c.player);
  // The box covers the portrait's rows from 45 on.
  EXPECT_TRUE(ShowsSprite(c.portraitX, kPortraitTop, c.aiming, 43));

  // The box and its label, drawn by hand on the other page.
  SetActivePage(1);
  SetFillStyle(SolidFill, kFieldColor);
  Bar(c.boxX, 45, c.boxX + 119, 69);
  SetColor(kWhiteColor);
  Rectangle(c.boxX, 45, c.boxX + 119, 69);
  OutTextXY(c.boxX + 4, 48, "Angle :");
  const Page reference = ActiveScreen().pages[1];
  SetActivePage(0);
  for (int y = 45; y <= 69; ++y) {
    for (int x = c.boxX; x <= c.boxX + 119; ++x) {
      ASSERT_EQ(Pixel(x, y), reference[y * kScreenWidth + x]) << x << "," << y;
    }
  }
}

TEST_P(PromptScreenTest, PutsBackTheScreenUnderTheBoxAndTheNormalPortrait) {
  const FarmerCase& c = GetParam();
  const Page before = ActiveScreen().pages[0];
  // Seven characters in both fields, a refused one among them.
  Type("1234567\r");
  Type("45.0000\r", 10000);
  Type("100.000\r", 20000);
  const Shot shot = PromptLaunch(c.player);
  EXPECT_EQ(shot.Angle, 45);
  EXPECT_EQ(shot.Speed, 100);

  EXPECT_TRUE(ShowsSprite(c.portraitX, kPortraitTop, c.normal));
  for (int y = 0; y < kScreenHeight; ++y) {
    for (int x = 0; x < kScreenWidth; ++x) {
      const bool portrait = x >= c.portraitX && x < c.portraitX + kPortraitSize &&
                            y >= kPortraitTop && y < kPortraitTop + kPortraitSize;
      if (!portrait) {
        ASSERT_EQ(Pixel(x, y), before[y * kScreenWidth + x]) << x << "," << y;
      }
    }
  }
}

// A refused seven-character value is cleared for the next try, the columns
// it reached beyond the field included; the box keeps its outline.
TEST_P(PromptScreenTest, ClearsARefusedSeventhCharacterForTheNextTry) {
  const FarmerCase& c = GetParam();
  const Page before = ActiveScreen().pages[0];
  Type("1234567\r");
  PromptUntilKeysRunOut(c.player);
  const int fieldX = c.boxX + 68;
  for (int y = 48; y <= 56; ++y) {
    for (int x = fieldX; x <= fieldX + 55; ++x) {
      int expected = kFieldColor;
      if (x == c.boxX + 119) expected = kWhiteColor;
      if (x > c.boxX + 119) expected = before[y * kScreenWidth + x];
      // Farmer Stan's aiming portrait reaches one column past his box.
      if (x > c.boxX + 119 && x < c.portraitX + kPortraitSize && y < kPortraitTop + kPortraitSize) {
        expected = SpritePixel(c.aiming, x - c.portraitX, y - kPortraitTop);
      }
      ASSERT_EQ(Pixel(x, y), expected) << x << "," << y;
    }
  }
}

// While it is in its field, the seventh character is shown whole, also
// where it reaches past the box.
TEST_P(PromptScreenTest, ShowsAnAcceptedSeventhCharacterWhole) {
  const FarmerCase& c = GetParam();
  Type("45.0000\r");
  PromptUntilKeysRunOut(c.player);
  const int fieldX = c.boxX + 68;
  SetActivePage(1);
  ClearDevice();
  SetColor(kWhiteColor);
  OutTextXY(fieldX, 48, "45.0000");
  const Page glyphs = ActiveScreen().pages[1];
  SetActivePage(0);
  int beyondBox = 0;
  for (int y = 48; y <= 55; ++y) {
    for (int x = fieldX; x <= fieldX + 55; ++x) {
      if (glyphs[y * kScreenWidth + x] != kWhiteColor) continue;
      EXPECT_EQ(Pixel(x, y), kWhiteColor) << x << "," << y;
      beyondBox += x > c.boxX + 119;
    }
  }
  EXPECT_GT(beyondBox, 0);
  // The speed's label is up, its field empty.
  int label = 0;
  for (int y = 56; y <= 63; ++y)
    for (int x = c.boxX + 4; x < c.boxX + 60; ++x) label += Pixel(x, y) == kWhiteColor;
  EXPECT_GT(label, 0);
  for (int y = 56; y <= 64; ++y)
    for (int x = fieldX; x <= fieldX + 49; ++x) ASSERT_EQ(Pixel(x, y), kFieldColor);
}

INSTANTIATE_TEST_SUITE_P(BothFarmers, PromptScreenTest,
                         ::testing::Values(FarmerCase{"Dan", kFarmerDan, 2, kDanPortraitX,
                                                      FaceDanAiming, FaceDan},
                                           FarmerCase{"Stan", kFarmerStan, kStanBoxX,
                                                      StanPortraitX(), FaceStanAiming, FaceStan}),
                         [](const auto& param) { return param.param.name; });

}  // namespace
}  // namespace haybop

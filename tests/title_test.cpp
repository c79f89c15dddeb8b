// The title and instructions screens on the virtual platform.
#include "screens/title.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "artwork/artwork.h"
#include "artwork/sprites.h"
#include "device/graph.h"
#include "device/image.h"
#include "device/keys.h"
#include "device/virtual/virtual_platform.h"
#include "farm/colors.h"
#include "sound/sound.h"
#include "support/exit_path.h"
#include "support/screen_probe.h"

namespace haybop {
namespace {

// The expected start times 0, 900, 1800 and so on in the tests below follow from this length, so
// the two must change together.
constexpr std::uint64_t kFanfareMs = 900;
constexpr std::uint64_t kAllFanfaresMs = 6 * kFanfareMs;
// 6 * 900 + 600 = 6000 ms. A key queued for this moment arrives after the last fanfare has ended
// at 5400, so it answers the title instead of cutting the fanfares short.
constexpr std::uint64_t kAfterLetters = kAllFanfaresMs + 600;

// x and y are the top left pixel of the first character cell, blanks included. The text is a view,
// so it must point at storage that outlives the tables; string literals do.
struct Text {
  int x;
  int y;
  std::string_view text;
  int color;
};

// Leading blanks are part of the expected string and move the ink: "   press" starts at 208 but
// its first visible letter is at 208 + 3 * 8 = 232.
const std::vector<Text> kTitleTexts = {
    {208, 200, "The game of udder destruction", kTagLineColor},
    {208, 229, "   press any key to begin", kKeyHelpColor},
    {208, 329, "    [I] for instructions", kKeyHelpColor},
    {208, 339, "[F10] exits game during play", kKeyHelpColor},
};

// Checked at size 5, where a cell is 40 pixels wide. The spacing leaves room for the empty cell
// ExpectText adds: H covers x 225 to 304 and A begins at 305.
const std::vector<Text> kLetters = {
    {225, 75, "H", kWhiteColor},  {305, 75, "A", kWhiteColor},  {385, 75, "Y", kWhiteColor},
    {225, 125, "B", kWhiteColor}, {305, 125, "O", kWhiteColor}, {385, 125, "P", kWhiteColor},
};

const std::vector<Text> kInstructionTexts = {
    {45, 75, "Farmer Dan and Farmer Stan own adjoining farms where they both raise", kWhiteColor},
    {45, 85, "dairy cows.  Somewhere along the border between their farms a new", kWhiteColor},
    {45, 95, "breed of cow has developed, a bovine which the farmers have dubbed", kWhiteColor},
    {45, 105, "the \"Cowboom.\"  These animals' digestive systems produce so much", kWhiteColor},
    {45, 115, "methane that they explode upon impact with hard objects (such as the", kWhiteColor},
    {45, 125, "ground).  The defense department has offered big bucks for the cows,", kWhiteColor},
    {45, 135, "but Farmer Dan and Farmer Stan both claim sole ownership.  After", kWhiteColor},
    {45, 145, "exhausting all peaceful alternatives, the farmers have begun to wage", kWhiteColor},
    {45, 155, "war, using their homemade cowtapults to launch the explosive bovines", kWhiteColor},
    {45, 165, "at one another.", kWhiteColor},
    {45, 185, "To set options for game play, use the arrow keys to move up and down", kWhiteColor},
    {45, 195, "along the items, and press [Enter] to toggle an option.", kWhiteColor},
    {45, 215, "To launch your cow, simply enter an angle from 0 - 90 degrees and a", kWhiteColor},
    {45, 225, "speed from 1 - 400 mph, pressing [Enter] after each.  When a cow", kWhiteColor},
    {45, 235, "impacts a barn, it sets off a chain reaction with the other cows in", kWhiteColor},
    {45, 245, "the barn, destroying it completely.  The first player to blow up the", kWhiteColor},
    {45, 255, "designated number of his opponent's barns wins.", kWhiteColor},
    {208, 339, "   Press any key to begin", kWhiteColor},
};

using testing::Pixel;

class TitleTest : public ::testing::Test {
 protected:
  // vp is a member, so the virtual platform already exists when this runs. SpriteAt reads the
  // sprites loaded here.
  void SetUp() override {
    LoadArtwork();
    // Starts from false so that finding it true after ShowTitle proves the title turned it on.
    SoundOn = false;
  }

  // Queues a key (0 and a scan code for extended keys) arriving at atMs.
  void QueueAt(std::uint64_t atMs, std::uint8_t ch, std::uint8_t scan = 0) {
    vp->QueueKey(ch, atMs);
    // An extended key takes two queue entries with the same arrival time, so it adds 2 to
    // PendingKeys, where a plain key adds 1.
    if (ch == 0) vp->QueueKey(scan, atMs);
  }

  // Renders the text afresh over sky on page 1 and compares the cells, plus
  // one empty cell to the right, with page 0: position, colour, leading
  // blanks and every character count.
  void ExpectText(const Text& t, int size = 1) {
    SCOPED_TRACE(std::string(t.text));
    const int cell = 8 * size;
    // The + 1 is the empty cell, which catches a drawn string that runs longer than expected. For
    // "   press any key to begin", 25 characters at 208, x2 is 208 + 8 * 26 - 1 = 415. The minimum
    // keeps the box on the screen.
    const int x2 = std::min(GetMaxX(), t.x + cell * static_cast<int>(t.text.size() + 1) - 1);
    const int y2 = t.y + cell - 1;
    // Page 1 is scratch space, so the screen under test on page 0 stays untouched. The bar wipes
    // what an earlier call left there.
    SetActivePage(1);
    SetFillStyle(SolidFill, kSkyColor);
    Bar(t.x, t.y, x2, y2);
    SetColor(t.color);
    SetTextStyle(DefaultFont, HorizDir, size);
    OutTextXY(t.x, t.y, t.text);
    // Later drawing must not land on the scratch page. The fill style, colour and text style set
    // above are not restored.
    SetActivePage(0);
    int inked = 0;
    int differing = 0;
    for (int y = t.y; y <= y2; ++y) {
      for (int x = t.x; x <= x2; ++x) {
        if (Pixel(x, y, 0) != Pixel(x, y, 1)) ++differing;
        // Counting ink guards against an empty match: two boxes of bare sky would have no
        // differing pixels and pass.
        if (Pixel(x, y, 0) == t.color) ++inked;
      }
    }
    EXPECT_EQ(differing, 0);
    EXPECT_GT(inked, 0);
  }

  // Grabs a rectangle of the sprite's own size from the screen and compares the stored bytes,
  // leaving out the trailer at the end. A sprite without a readable header counts as not there.
  bool SpriteAt(int x, int y, SpriteId id) {
    const auto header = ReadImageHeader(Sprites[id].Bytes());
    if (!header) return false;
    const Image grabbed = Image::Grab(x, y, x + header->width - 1, y + header->height - 1);
    const auto want = Sprites[id].Bytes();
    const auto got = grabbed.Bytes();
    return std::equal(
        want.begin(),
        want.begin() + static_cast<std::ptrdiff_t>(ImageBytes(header->width, header->height) -
                                                   kImageTrailerBytes),
        got.begin());
  }

  void ExpectFrameAndCorners() {
    EXPECT_TRUE(SpriteAt(2, 2, CowEast));
    EXPECT_TRUE(SpriteAt(GetMaxX() - 19, GetMaxY() - 13, CowWest));
    EXPECT_TRUE(SpriteAt(GetMaxX() - 52, 2, BarnDan));
    EXPECT_TRUE(SpriteAt(2, GetMaxY() - 52, BarnStan));
    for (int x = 0; x <= GetMaxX(); ++x) {
      // ASSERT leaves this helper at the first wrong pixel, so a missing border gives one failure
      // instead of hundreds. The calling test carries on.
      ASSERT_EQ(Pixel(x, 0), kHighlightColor) << x;
      ASSERT_EQ(Pixel(x, GetMaxY()), kHighlightColor) << x;
    }
    for (int y = 0; y <= GetMaxY(); ++y) {
      ASSERT_EQ(Pixel(0, y), kHighlightColor) << y;
      ASSERT_EQ(Pixel(GetMaxX(), y), kHighlightColor) << y;
    }
  }

  // Times at which a fanfare began: its first beep is 380 Hz.
  std::vector<std::uint64_t> FanfareStarts() {
    std::vector<std::uint64_t> starts;
    for (const auto& tone : vp->Tones())
      if (tone.hz == 380) starts.push_back(tone.timeMs);
    return starts;
  }

  // GoogleTest builds a new fixture for every test, so the clock, key queue and tone log are not
  // shared between tests.
  ScopedVirtualPlatform vp;
};

TEST_F(TitleTest, WithoutAKeySixFanfaresPlayOneAfterEachLetter) {
  // With nothing queued, the title's wait for a key throws, which leaves the clock where the last
  // fanfare ended, at 5400.
  EXPECT_THROW(ShowTitle(), KeysExhausted);
  EXPECT_EQ(FanfareStarts(), (std::vector<std::uint64_t>{0, 900, 1800, 2700, 3600, 4500}));
  // Each fanfare opens falling, 380 then 280 Hz, and the title ends silent.
  const auto& tones = vp->Tones();
  // Adding 2 to i, rather than taking 2 from the unsigned size, avoids wrapping round when the log
  // is short or empty. For the fanfare at 900 the loop expects silence at 920 and 280 Hz at 930.
  for (std::size_t i = 0; i + 2 < tones.size(); ++i) {
    if (tones[i].hz != 380) continue;
    EXPECT_EQ(tones[i + 1], (VirtualPlatform::ToneEvent{tones[i].timeMs + 20, 0}));
    EXPECT_EQ(tones[i + 2], (VirtualPlatform::ToneEvent{tones[i].timeMs + 30, 280}));
  }
  // Must come before back(), which is undefined on an empty list.
  ASSERT_FALSE(tones.empty());
  EXPECT_EQ(tones.back().hz, 0u);
  EXPECT_EQ(vp->NowMs(), kAllFanfaresMs);
  EXPECT_TRUE(SoundOn);
}

TEST_F(TitleTest, DrawsFrameCornersLettersAndKeyHelp) {
  QueueAt(kAfterLetters, 'x');
  ShowTitle();
  EXPECT_EQ(vp->NowMs(), kAfterLetters);
  EXPECT_EQ(vp->PendingKeys(), 0u);
  ExpectFrameAndCorners();
  for (const Text& letter : kLetters) ExpectText(letter, 5);
  for (const Text& text : kTitleTexts) ExpectText(text);
  // The credit line is there, in its colour, on its own row.
  int credit = 0;
  // These eight rows lie between the tag line, rows 200 to 207, and the key help that starts at
  // 229. The count shows that something is drawn in the colour, not what it says.
  for (int y = 220; y < 228; ++y)
    for (int x = 208; x < GetMaxX(); ++x) credit += Pixel(x, y) == kKeyHelpColor;
  EXPECT_GT(credit, 0);
}

TEST_F(TitleTest, AKeyWaitingBeforeTheTitleIsDiscarded) {
  QueueAt(0, 'q');
  QueueAt(kAfterLetters, 'x');
  ShowTitle();
  // Had the early key been kept, it would have cut the fanfares, so all six starts show that it
  // was thrown away.
  EXPECT_EQ(FanfareStarts().size(), 6u);
  EXPECT_EQ(vp->NowMs(), kAfterLetters);
}

TEST_F(TitleTest, AKeyDuringTheLettersCutsTheFanfaresButDoesNotAnswer) {
  // Arrives during the second fanfare: that one plays out, the rest are left out.
  QueueAt(1000, 'x');
  // Also falls inside the second fanfare, 900 to 1800. Both its codes are dropped with the 'x', so
  // F10 does not exit here and the title runs out of keys.
  QueueAt(1500, 0, kScanF10);
  EXPECT_THROW(ShowTitle(), KeysExhausted);
  EXPECT_EQ(FanfareStarts(), (std::vector<std::uint64_t>{0, 900}));
  EXPECT_EQ(vp->NowMs(), 2 * kFanfareMs);
  for (const Text& letter : kLetters) ExpectText(letter, 5);
  for (const Text& text : kTitleTexts) ExpectText(text);
}

TEST_F(TitleTest, AKeyAfterTheCutStillAnswersTheTitle) {
  QueueAt(100, 'x');
  QueueAt(3000, 'y');
  ShowTitle();
  EXPECT_EQ(FanfareStarts(), (std::vector<std::uint64_t>{0}));
  // The first key leaves one fanfare, ending at 900; the title then waits until 3000 for the
  // second.
  EXPECT_EQ(vp->NowMs(), 3000u);
  EXPECT_EQ(vp->PendingKeys(), 0u);
}

TEST_F(TitleTest, F10TakesTheExitPath) {
  // Must be alive before ShowTitle runs, so that taking the exit path shows up as an exception the
  // test can catch.
  testing::StandInExitPath exitPath;
  QueueAt(kAfterLetters, 0, kScanF10);
  QueueAt(kAfterLetters + 1000, 'x');
  EXPECT_THROW(ShowTitle(), testing::ExitPathTaken);
  EXPECT_EQ(vp->NowMs(), kAfterLetters);
  // The one code left is the 'x', so both F10 codes were consumed and nothing was read after them.
  EXPECT_EQ(vp->PendingKeys(), 1u);
}

struct ExtendedCase {
  const char* name;
  std::uint8_t scan;
};

class TitleExtendedKeyTest : public TitleTest,
                             public ::testing::WithParamInterface<ExtendedCase> {};

TEST_P(TitleExtendedKeyTest, GoesOnToTheMatchesWithBothCodesConsumed) {
  QueueAt(kAfterLetters, 0, GetParam().scan);
  QueueAt(kAfterLetters, 'z');  // the next key, for the menu to meet
  ShowTitle();
  // A count of 2 would mean the scan code was left behind to be taken for a key, and 0 that the
  // title had also eaten the 'z'.
  EXPECT_EQ(vp->PendingKeys(), 1u);
  EXPECT_TRUE(vp->GraphicsOpen());
  for (const Text& text : kTitleTexts) ExpectText(text);  // no instructions
}

INSTANTIATE_TEST_SUITE_P(Keys, TitleExtendedKeyTest,
                         ::testing::Values(ExtendedCase{"Up", kScanUp},
                                           ExtendedCase{"Down", kScanDown},
                                           ExtendedCase{"Left", kScanLeft}, ExtendedCase{"F1", 59},
                                           ExtendedCase{"F9", 67}),
                         [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

class TitleInstructionsKeyTest : public TitleTest, public ::testing::WithParamInterface<char> {};

TEST_P(TitleInstructionsKeyTest, OpensTheInstructions) {
  QueueAt(kAfterLetters, static_cast<std::uint8_t>(GetParam()));
  QueueAt(kAfterLetters + 1000, 'x');
  ShowTitle();
  EXPECT_EQ(vp->NowMs(), kAfterLetters + 1000);
  // The 'x' ends the wait at 7000 but stays in the queue.
  EXPECT_EQ(vp->PendingKeys(), 1u);
  for (const Text& text : kInstructionTexts) ExpectText(text);
}

INSTANTIATE_TEST_SUITE_P(BothCases, TitleInstructionsKeyTest, ::testing::Values('i', 'I'),
                         [](const auto& caseInfo) { return std::string(1, caseInfo.param); });

TEST_F(TitleTest, InstructionsClearTheTitleButKeepFrameAndCorners) {
  QueueAt(kAfterLetters, 'i');
  QueueAt(kAfterLetters + 1000, 'x');
  ShowTitle();
  ExpectFrameAndCorners();
  // Only sky and the white text are left where the title's texts were.
  struct Area {
    int x1, y1, x2, y2;
  };
  // The first area stops at GetMaxX() - 53, one pixel short of the barn that starts at GetMaxX() -
  // 52. The second covers the F10 help, 28 characters from 208, so 208 to 431, and stops above the
  // border row.
  for (const Area& area : {Area{53, 53, GetMaxX() - 53, GetMaxY() - 53},
                           Area{208, GetMaxY() - 20, 432, GetMaxY() - 1}}) {
    for (int y = area.y1; y <= area.y2; ++y)
      for (int x = area.x1; x <= area.x2; ++x) {
        const int c = Pixel(x, y);
        ASSERT_TRUE(c == kSkyColor || c == kWhiteColor) << x << "," << y << " is " << c;
      }
  }
}

TEST_F(TitleTest, KeysTypedBeforeTheInstructionsAreDrawnAreDiscarded) {
  QueueAt(kAfterLetters, 'i');
  // Arrives together with the 'i' and is still queued when that is read. If it were kept, the
  // instructions would end at 6000 instead of 7000.
  QueueAt(kAfterLetters, 'q');
  QueueAt(kAfterLetters + 1000, 'x');
  ShowTitle();
  EXPECT_EQ(vp->NowMs(), kAfterLetters + 1000);
  EXPECT_EQ(vp->PendingKeys(), 1u);
}

struct LeaveCase {
  const char* name;
  std::uint8_t ch;
  std::uint8_t scan;
  // Codes expected to be still queued: 1 for a plain key, 2 for an extended one, whose zero and
  // scan code must stay together.
  std::size_t codes;
};

class InstructionsLeaveTest : public TitleTest, public ::testing::WithParamInterface<LeaveCase> {};

// Whatever the key, it is left waiting for the menu and does nothing else.
TEST_P(InstructionsLeaveTest, AnyKeyGoesOnToTheMenuUnread) {
  QueueAt(kAfterLetters, 'i');
  // For plain keys the scan value is ignored, since QueueAt uses it only when ch is 0.
  QueueAt(kAfterLetters + 1000, GetParam().ch, GetParam().scan);
  ShowTitle();
  EXPECT_EQ(vp->PendingKeys(), GetParam().codes);
  EXPECT_TRUE(vp->GraphicsOpen());
  // The F10 case needs this and the check above: an unread F10 must neither close the graphics nor
  // print anything.
  EXPECT_TRUE(vp->ConsoleLines().empty());
}

INSTANTIATE_TEST_SUITE_P(Keys, InstructionsLeaveTest,
                         ::testing::Values(LeaveCase{"Letter", 'x', 0, 1},
                                           LeaveCase{"Enter", 13, 0, 1}, LeaveCase{"I", 'I', 0, 1},
                                           LeaveCase{"F10", 0, kScanF10, 2},
                                           LeaveCase{"Down", 0, kScanDown, 2}),
                         [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

TEST_F(TitleTest, ShowInstructionsReturnsWithoutReadingItsKey) {
  QueueAt(500, 'x');
  // Called without the title before it, so the clock starts at 0 and stops at 500, when the key
  // arrives.
  ShowInstructions();
  EXPECT_EQ(vp->NowMs(), 500u);
  EXPECT_EQ(vp->PendingKeys(), 1u);
  EXPECT_TRUE(vp->Tones().empty());
}

}  // namespace
}  // namespace haybop

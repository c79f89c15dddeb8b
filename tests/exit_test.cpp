// The key flush, the F10 rule and the exit notice.
#include <gtest/gtest.h>

#include "device/keys.h"
#include "device/platform.h"
#include "device/virtual/virtual_platform.h"

namespace haybop {
namespace {

using Line = VirtualPlatform::ConsoleLine;

TEST(FlushKeyboardTest, DropsWaitingKeysBothHalvesIncludedButNotLaterOnes) {
  ScopedVirtualPlatform vp;
  vp->QueueText("ab");
  vp->QueueExtended(kScanF10);  // dropped like any key, no exit
  vp->QueueKey('z', 500);
  FlushKeyboard();
  EXPECT_EQ(vp->PendingKeys(), 1u);
  EXPECT_EQ(ReadKey(), 'z');
}

TEST(ReadGameKeyTest, ReadsBothHalvesOfAnExtendedKey) {
  ScopedVirtualPlatform vp;
  vp->QueueExtended(kScanUp);
  vp->QueueText("x");
  GameKey up = ReadGameKey();
  EXPECT_TRUE(up.Extended());
  EXPECT_EQ(up.scan, kScanUp);
  GameKey x = ReadGameKey();
  EXPECT_FALSE(x.Extended());
  EXPECT_EQ(x.ch, 'x');
}

TEST(ReadGameKeyTest, FTenLeavesThroughTheExitNotice) {
  ScopedVirtualPlatform vp;
  vp->QueueExtended(kScanF10);
  vp->QueueKey('q', 1000);  // the key that ends the notice
  try {
    ReadGameKey();
    FAIL() << "F10 did not end the program";
  } catch (const ProgramExit& exit) {
    EXPECT_EQ(exit.code, 0);
  }
  EXPECT_FALSE(vp->GraphicsOpen());
  EXPECT_EQ(vp->NowMs(), 1000u) << "the notice waits for a key";
  EXPECT_EQ(vp->PendingKeys(), 1u) << "the last key stays unread";
}

TEST(ShowExitScreenTest, WritesTheElevenLinesInTheirColours) {
  ScopedVirtualPlatform vp;
  vp->QueueKey(' ', 10);
  EXPECT_THROW(ShowExitScreen(), ProgramExit);
  const auto& lines = vp->ConsoleLines();
  ASSERT_EQ(lines.size(), 11u);
  const int colours[11] = {143, 143, 143, 14, 14, 14, 15, 15, 15, 15, 15};
  for (int i = 0; i < 11; ++i) EXPECT_EQ(lines[i].color, colours[i]) << "line " << i + 1;
  EXPECT_EQ(lines[7].text, "Attn : Haybop");
  for (int i : {0, 1, 2, 3, 4, 5, 10}) EXPECT_EQ(lines[i].text, "") << "line " << i + 1;
  for (int i : {6, 8, 9}) EXPECT_FALSE(lines[i].text.empty()) << "line " << i + 1;
}

TEST(ShowExitScreenTest, SilencesTheSpeakerFirst) {
  ScopedVirtualPlatform vp;
  Sound(440);
  vp->QueueKey(' ', 5);
  EXPECT_THROW(ShowExitScreen(), ProgramExit);
  ASSERT_EQ(vp->Tones().size(), 2u);
  EXPECT_EQ(vp->Tones().back().hz, 0u);
}

TEST(ShowExitScreenTest, AKeyTypedBeforeTheNoticeDoesNotEndIt) {
  ScopedVirtualPlatform vp;
  vp->QueueText("early");  // typed while the notice is drawn: flushed
  vp->QueueKey('x', 2500);
  EXPECT_THROW(ShowExitScreen(), ProgramExit);
  EXPECT_EQ(vp->NowMs(), 2500u);
}

}  // namespace
}  // namespace haybop

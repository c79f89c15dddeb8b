// The exit notice, and F10 leading to it from wherever a key is read.
#include "shell/exit.h"

#include <gtest/gtest.h>

#include "ballistics/flight.h"
#include "device/keys.h"
#include "device/platform.h"
#include "device/virtual/virtual_platform.h"
#include "shell/startup.h"
#include "sound/sound.h"

namespace haybop {
namespace {

using Line = VirtualPlatform::ConsoleLine;

void ExpectTheWholeNotice(const VirtualPlatform& vp) {
  const auto& lines = vp.ConsoleLines();
  ASSERT_EQ(lines.size(), 11u);
  const int colours[11] = {143, 143, 143, 14, 14, 14, 15, 15, 15, 15, 15};
  for (int i = 0; i < 11; ++i) EXPECT_EQ(lines[i].color, colours[i]) << "line " << i + 1;
  EXPECT_EQ(lines[7].text, "Attn : Haybop");
  for (int i : {0, 1, 2, 3, 4, 5, 10}) EXPECT_EQ(lines[i].text, "") << "line " << i + 1;
  for (int i : {6, 8, 9}) EXPECT_FALSE(lines[i].text.empty()) << "line " << i + 1;
  EXPECT_FALSE(vp.GraphicsOpen());
}

// Puts back whatever exit path was installed before the test.
class ExitTest : public ::testing::Test {
 protected:
  void TearDown() override { InstallExitPath(before_); }
  ExitPath before_ = InstallExitPath(nullptr);
};

TEST_F(ExitTest, ShowExitScreenWritesTheElevenLinesInTheirColours) {
  ScopedVirtualPlatform vp;
  vp->QueueKey(' ', 10);
  EXPECT_THROW(ShowExitScreen(), ProgramExit);
  ExpectTheWholeNotice(*vp);
}

TEST_F(ExitTest, ShowExitScreenSilencesTheSpeakerFirst) {
  ScopedVirtualPlatform vp;
  Sound(440);
  vp->QueueKey(' ', 5);
  EXPECT_THROW(ShowExitScreen(), ProgramExit);
  ASSERT_EQ(vp->Tones().size(), 2u);
  EXPECT_EQ(vp->Tones().back().hz, 0u);
}

TEST_F(ExitTest, AKeyTypedBeforeTheNoticeDoesNotEndIt) {
  ScopedVirtualPlatform vp;
  vp->QueueText("early");  // typed while the notice is drawn: flushed
  vp->QueueKey('x', 2500);
  EXPECT_THROW(ShowExitScreen(), ProgramExit);
  EXPECT_EQ(vp->NowMs(), 2500u);
}

TEST_F(ExitTest, FTenLeavesThroughTheExitNoticeOnceItIsInstalled) {
  ScopedVirtualPlatform vp;
  InstallExitScreen();
  vp->QueueExtended(kScanF10);
  vp->QueueKey('q', 1000);  // the key that ends the notice
  try {
    ReadGameKey();
    FAIL() << "F10 did not end the program";
  } catch (const ProgramExit& exit) {
    EXPECT_EQ(exit.code, 0);
  }
  ExpectTheWholeNotice(*vp);
  EXPECT_EQ(vp->NowMs(), 1000u) << "the notice waits for a key";
  EXPECT_EQ(vp->PendingKeys(), 1u) << "the last key stays unread";
}

// From a reader two layers down, in the middle of a tone: the notice silences
// the flight's tone, and the flight goes no further.
TEST_F(ExitTest, FTenDuringAFlightSilencesItAndShowsTheNotice) {
  ScopedVirtualPlatform vp;
  InstallExitScreen();
  vp->QueueExtended(kScanF10, 300);
  vp->QueueKey(' ', 5000);
  SoundOn = true;
  EXPECT_THROW(FlyCow(kFarmerDan, 45, 100, 0, 300, 300), ProgramExit);
  SoundOn = false;
  ExpectTheWholeNotice(*vp);
  ASSERT_FALSE(vp->Tones().empty());
  EXPECT_EQ(vp->Tones().back().hz, 0u);
  EXPECT_EQ(vp->NowMs(), 5000u);
}

// Start-up installs the notice before the title reads its first key.
TEST_F(ExitTest, TheGameInstallsTheNoticeBeforeTheTitleReadsAKey) {
  ScopedVirtualPlatform vp;
  vp->QueueExtended(kScanF10, 20'000);  // after the title's letters
  vp->QueueKey(' ', 30'000);
  int code = -1;
  try {
    RunGame();
  } catch (const ProgramExit& exit) {
    code = exit.code;
  }
  EXPECT_EQ(code, 0);
  ExpectTheWholeNotice(*vp);
  EXPECT_EQ(vp->NowMs(), 30'000u);
}

}  // namespace
}  // namespace haybop

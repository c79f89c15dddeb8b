// The key flush, the F10 rule and the installable exit path.
#include <gtest/gtest.h>

#include "device/keys.h"
#include "device/platform.h"
#include "device/virtual/virtual_platform.h"
#include "support/exit_path.h"

namespace haybop {
namespace {

using testing::ExitPathTaken;
using testing::StandInExitPath;

// The first two queue calls give no time and count as waiting, while 'z' is due at 500 ms, after
// the flush. It alone must survive, and ReadKey then returns it.
TEST(FlushKeyboardTest, DropsWaitingKeysBothHalvesIncludedButNotLaterOnes) {
  ScopedVirtualPlatform vp;
  StandInExitPath exitPath;
  vp->QueueText("ab");
  vp->QueueExtended(kScanF10);  // dropped like any key, no exit
  vp->QueueKey('z', 500);
  FlushKeyboard();
  EXPECT_EQ(vp->PendingKeys(), 1u);
  EXPECT_EQ(ReadKey(), 'z');
}

TEST(ReadGameKeyTest, ReadsBothHalvesOfAnExtendedKey) {
  ScopedVirtualPlatform vp;
  StandInExitPath exitPath;
  vp->QueueExtended(kScanUp);
  vp->QueueText("x");
  GameKey up = ReadGameKey();
  EXPECT_TRUE(up.Extended());
  EXPECT_EQ(up.scan, kScanUp);
  GameKey x = ReadGameKey();
  EXPECT_FALSE(x.Extended());
  EXPECT_EQ(x.ch, 'x');
}

// Only the pair 0, 68 is F10: the character 68 and the other extended keys
// are keys like any other.
TEST(ReadGameKeyTest, OnlyTheExtendedScanCodeSixtyEightTakesTheExitPath) {
  ScopedVirtualPlatform vp;
  StandInExitPath exitPath;
  vp->QueueKey(kScanF10);  // 'D'
  for (const std::uint8_t scan :
       {kScanUp, kScanDown, kScanLeft, kScanRight, std::uint8_t{67}, std::uint8_t{69}}) {
    vp->QueueExtended(scan);
  }
  // One plain key and six extended ones. Each call must take both halves of an extended key, or
  // seven calls would not empty the queue.
  for (int i = 0; i < 7; ++i) EXPECT_NO_THROW(ReadGameKey());
  vp->QueueExtended(kScanF10);
  vp->QueueKey('q');
  EXPECT_THROW(ReadGameKey(), ExitPathTaken);
  EXPECT_EQ(vp->PendingKeys(), 1u) << "both halves of F10 are read, nothing after them";
}

TEST(ReadGameKeyTest, WithNoExitPathFTenEndsTheProgramWithStatusZeroAtOnce) {
  ScopedVirtualPlatform vp;
  // The installed path outlives a test, so the old one is kept and put back once the exit has been
  // caught.
  const ExitPath before = InstallExitPath(nullptr);
  vp->QueueExtended(kScanF10, 200);
  vp->QueueKey('q', 1000);
  // Starts at -1 so that a ReadGameKey that simply returned could not pass for status 0.
  int code = -1;
  try {
    ReadGameKey();
  } catch (const ProgramExit& exit) {
    code = exit.code;
  }
  InstallExitPath(before);
  EXPECT_EQ(code, 0);
  // The clock stands where F10 arrived. Waiting for another key would have moved it on to 1000,
  // when 'q' is due.
  EXPECT_EQ(vp->NowMs(), 200u) << "no notice waits for a key";
  EXPECT_EQ(vp->PendingKeys(), 1u);
  EXPECT_TRUE(vp->ConsoleLines().empty());
  EXPECT_TRUE(vp->GraphicsOpen());
}

// The program ends however the installed path behaves.
int pathCalls = 0;
// Installed as a plain function pointer, so it counts its calls in a variable outside any test.
void ReturningPath() {
  ++pathCalls;
}

TEST(TakeExitPathTest, APathThatReturnsStillEndsTheProgramWithStatusZero) {
  ScopedVirtualPlatform vp;
  const ExitPath before = InstallExitPath(ReturningPath);
  pathCalls = 0;
  int code = -1;
  try {
    // The path is called once and comes back, after which TakeExitPath itself must end the
    // program.
    TakeExitPath();
  } catch (const ProgramExit& exit) {
    code = exit.code;
  }
  InstallExitPath(before);
  EXPECT_EQ(pathCalls, 1);
  EXPECT_EQ(code, 0);
}

TEST(InstallExitPathTest, ReturnsThePathItReplaces) {
  const ExitPath original = InstallExitPath(ReturningPath);
  EXPECT_EQ(InstallExitPath(nullptr), ReturningPath);
  // Puts the original path back and at the same time checks that the null path was in force.
  EXPECT_EQ(InstallExitPath(original), nullptr);
}

}  // namespace
}  // namespace haybop

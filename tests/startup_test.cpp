// Opening the graphics mode at start-up.
#include "shell/startup.h"

#include <gtest/gtest.h>

#include "device/graph.h"
#include "device/platform.h"
#include "device/virtual/virtual_platform.h"

namespace haybop {
namespace {

TEST(StartGraphicsTest, OpensTheModeAndReturns) {
  VirtualPlatform vp;
  InstallPlatform(&vp);
  StartGraphics();
  EXPECT_TRUE(vp.GraphicsOpen());
  EXPECT_EQ(GraphResult(), grOk);
  // The installed pointer refers to a local, so it is cleared before vp is destroyed.
  InstallPlatform(nullptr);
}

TEST(StartGraphicsTest, AFailureIsFramedOnStandardErrorWithItsReasonAndStatusOne) {
  VirtualPlatform vp;
  vp.FailGraphics("no display here");
  InstallPlatform(&vp);
  testing::internal::CaptureStderr();
  // Stays at -1 if StartGraphics returns instead of throwing, which then fails the check for 1.
  int code = -1;
  try {
    StartGraphics();
  } catch (const ProgramExit& exit) {
    code = exit.code;
  }
  // Ends the capture before any check runs, so failure messages are not swallowed by it.
  const std::string err = testing::internal::GetCapturedStderr();
  InstallPlatform(nullptr);
  EXPECT_EQ(code, 1);
  // Searching backwards from position 0 can only match at the very start, so this tests for a
  // prefix.
  EXPECT_EQ(err.rfind("\nThis program requires the Enhanced Graphics Adaptor.\n\n", 0), 0u) << err;
  EXPECT_NE(err.find("no display here"), std::string::npos) << err;
  EXPECT_TRUE(vp.ConsoleLines().empty()) << "nothing goes to the console";
}

}  // namespace
}  // namespace haybop

/*
 * Compares what RunsRealTime and AskRealTimeScheduling report with the kernel's own answer from
 * sched_getscheduler, where 0 means the calling thread. The test passes whether or not the machine
 * grants the request, since the expectations follow the granted flag.
 */
#include <gtest/gtest.h>
#include <sched.h>

#include <thread>

#include "device/desktop/thread_priority.h"

namespace haybop {
namespace {

TEST(ThreadPriorityTest, OnlyTheAskingThreadRunsRealTimeAndOnlyWhereGranted) {
  // Each question on a thread of its own, so the test's own thread is untouched.
  bool before = true, granted = false, after = false, child = true, policyKept = false;
  const int policyBefore = sched_getscheduler(0);
  std::thread asker([&] {
    before = RunsRealTime();
    const int policy = sched_getscheduler(0);
    granted = AskRealTimeScheduling();
    after = RunsRealTime();
    // The policy is compared only after a refusal; a grant is expected to change it.
    policyKept = granted || sched_getscheduler(0) == policy;
    std::thread started([&] { child = RunsRealTime(); });
    started.join();
  });
  asker.join();
  EXPECT_FALSE(before);
  EXPECT_EQ(after, granted) << "it says what it got";
  EXPECT_TRUE(policyKept) << "refused, the thread stays as it was";
  EXPECT_FALSE(child) << "a thread it starts is an ordinary one";
  EXPECT_EQ(sched_getscheduler(0), policyBefore);
  std::printf("real-time scheduling %s here\n", granted ? "granted" : "refused");
}

}  // namespace
}  // namespace haybop

/*
 * Sends this process real stop signals and checks that StopSignals passes them to its handler,
 * keeps them blocked while it lives and unblocks them when it goes.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <csignal>
#include <mutex>

#include "device/host/process_guard.h"

namespace haybop {
namespace {

bool Blocked(int signal) {
  sigset_t mask;
  // With a null new set the call changes nothing and only reports the calling thread's mask.
  pthread_sigmask(SIG_BLOCK, nullptr, &mask);
  return sigismember(&mask, signal) == 1;
}

TEST(ProcessGuardTest, StopSignalsComeToTheirHandlerAndAreGivenBackAfter) {
  for (const int signal : {SIGTERM, SIGINT}) {
    std::mutex mutex;
    std::condition_variable came;
    int received = 0;
    {
      const StopSignals signals([&](int s) {
        const std::lock_guard lock(mutex);
        received = s;
        came.notify_all();
      });
      EXPECT_TRUE(Blocked(signal));
      kill(getpid(), signal);
      // Declared after signals, so the mutex is released before StopSignals is destroyed. The
      // predicate covers a signal handled before the wait begins.
      std::unique_lock lock(mutex);
      came.wait(lock, [&] { return received != 0; });
    }
    EXPECT_EQ(received, signal);
    EXPECT_FALSE(Blocked(signal));
  }
}

TEST(ProcessGuardTest, ThreadsStartedAfterwardsLeaveTheSignalsToTheirHandler) {
  std::atomic<int> received{0};
  const StopSignals signals([&](int s) { received = s; });
  bool blockedThere = false;
  // A new thread inherits its creator's mask, so StopSignals must exist before it starts.
  std::thread later([&] { blockedThere = Blocked(SIGTERM) && Blocked(SIGINT); });
  later.join();
  EXPECT_TRUE(blockedThere);
}

}  // namespace
}  // namespace haybop

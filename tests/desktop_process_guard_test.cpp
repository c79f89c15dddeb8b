#include <fcntl.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>

#include "device/desktop/process_guard.h"

namespace haybop {
namespace {

// Runs body in a child process and gives its wait status: what a process
// does to its own descriptors and signals stays out of the test runner.
template <typename Body>
int InChild(Body body) {
  const pid_t child = fork();
  if (child == 0) _exit(body());
  int status = 0;
  waitpid(child, &status, 0);
  return status;
}

bool IsDevNull(int fd) {
  struct stat opened {};
  struct stat null {};
  return fstat(fd, &opened) == 0 && stat("/dev/null", &null) == 0 &&
         opened.st_rdev == null.st_rdev && S_ISCHR(opened.st_mode);
}

TEST(ProcessGuardTest, ClosedStandardStreamsAreOpenedOnDevNull) {
  for (const int closed : {0, 1, 2}) {
    const int status = InChild([closed] {
      close(closed);
      OpenStandardStreams();
      if (fcntl(closed, F_GETFD) == -1) return 10;
      if (!IsDevNull(closed)) return 11;
      // The next file opened no longer takes the stream's place.
      const int next = open("/dev/null", O_RDONLY);
      return next > 2 ? 0 : 12;
    });
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "descriptor " << closed;
  }
}

TEST(ProcessGuardTest, AllThreeClosedAreOpenedEachInItsPlace) {
  const int status = InChild([] {
    close(0);
    close(1);
    close(2);
    OpenStandardStreams();
    for (int fd = 0; fd <= 2; ++fd) {
      if (!IsDevNull(fd)) return 20 + fd;
    }
    if ((fcntl(0, F_GETFL) & O_ACCMODE) != O_RDONLY) return 30;
    if ((fcntl(2, F_GETFL) & O_ACCMODE) != O_WRONLY) return 31;
    return 0;
  });
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(ProcessGuardTest, OpenStreamsAreLeftAlone) {
  const int status = InChild([] {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return 40;
    dup2(pipeFds[1], 1);
    OpenStandardStreams();
    if (IsDevNull(1)) return 41;
    return write(1, "x", 1) == 1 ? 0 : 42;
  });
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

int WriteToAPipeNobodyReads() {
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return 50;
  close(pipeFds[0]);
  const ssize_t written = write(pipeFds[1], "lost\n", 5);
  return written == -1 && errno == EPIPE ? 0 : 51;
}

TEST(ProcessGuardTest, AReaderGoneIsAFailedWriteNotADeath) {
  // Without the guard the write kills the process, as it would the game.
  const int unguarded = InChild([] { return WriteToAPipeNobodyReads(); });
  EXPECT_TRUE(WIFSIGNALED(unguarded) && WTERMSIG(unguarded) == SIGPIPE);
  const int guarded = InChild([] {
    IgnoreBrokenPipes();
    return WriteToAPipeNobodyReads();
  });
  ASSERT_TRUE(WIFEXITED(guarded));
  EXPECT_EQ(WEXITSTATUS(guarded), 0);
}

TEST(ProcessGuardTest, LeavingAtOnceSaysItsLineAndRunsNothingElse) {
  int pipeFds[2];
  ASSERT_EQ(pipe(pipeFds), 0);
  const int status = InChild([&]() -> int {
    dup2(pipeFds[1], 2);
    // An exit handler would run on an ordinary way out; this one must not.
    std::atexit([] { [[maybe_unused]] const ssize_t n = write(2, "exit handler\n", 13); });
    LeaveAtOnce("haybop: gone\n", 3);
  });
  close(pipeFds[1]);
  std::string said;
  char buffer[64];
  for (ssize_t n; (n = read(pipeFds[0], buffer, sizeof buffer)) > 0;) said.append(buffer, n);
  close(pipeFds[0]);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 3);
  EXPECT_EQ(said, "haybop: gone\n");
}

bool Blocked(int signal) {
  sigset_t mask;
  pthread_sigmask(SIG_BLOCK, nullptr, &mask);
  return sigismember(&mask, signal) == 1;
}

bool Pending(int signal) {
  sigset_t pending;
  sigpending(&pending);
  return sigismember(&pending, signal) == 1;
}

TEST(ProcessGuardTest, TheFirstStopSignalComesToTheHandlerAndAllAreGivenBackAfter) {
  for (const int signal : {SIGHUP, SIGTERM, SIGINT}) {
    std::mutex mutex;
    std::condition_variable came;
    int received = 0;
    {
      StopSignals signals;
      signals.OnStop([&](int s) {
        const std::lock_guard lock(mutex);
        received = s;
        came.notify_all();
      });
      EXPECT_TRUE(Blocked(signal));
      EXPECT_FALSE(signals.Stopped());
      kill(getpid(), signal);
      {
        // Not asked while holding the lock the handler takes: it runs
        // under the guard's own.
        std::unique_lock lock(mutex);
        came.wait(lock, [&] { return received != 0; });
      }
      EXPECT_TRUE(signals.Stopped());
    }
    EXPECT_EQ(received, signal);
    EXPECT_FALSE(Blocked(signal));
  }
}

// Once the way out has begun, a second signal (an impatient Ctrl+C, a
// service manager's SIGTERM after SIGHUP) is taken and goes nowhere: the
// stop is not begun again, and nothing is left for the default action.
TEST(ProcessGuardTest, StopSignalsAfterTheFirstAreTakenAndIgnored) {
  std::atomic<int> stops{0};
  StopSignals signals;
  signals.OnStop([&](int) { ++stops; });
  kill(getpid(), SIGTERM);
  while (stops.load() == 0) std::this_thread::yield();
  for (const int signal : {SIGTERM, SIGINT, SIGHUP, SIGTERM}) {
    kill(getpid(), signal);
    // Taken off the process by the signals' thread, not left pending.
    while (Pending(signal)) std::this_thread::yield();
  }
  signals.OnStop([&](int) { stops += 10; });  // told of the stop that came
  EXPECT_EQ(stops.load(), 11);
  signals.OnStop(nullptr);
  kill(getpid(), SIGINT);
  while (Pending(SIGINT)) std::this_thread::yield();
  EXPECT_EQ(stops.load(), 11);
}

// A signal before there is anything to stop is kept for the handler to come.
TEST(ProcessGuardTest, AStopBeforeTheHandlerIsGivenToItAtOnce) {
  StopSignals signals;
  kill(getpid(), SIGHUP);
  while (!signals.Stopped()) std::this_thread::yield();
  int received = 0;
  signals.OnStop([&](int s) { received = s; });
  EXPECT_EQ(received, SIGHUP);
}

// A signal sent is a stop from then on, however late the signals' thread
// runs: a game that checks before it opens its window must not miss it.
TEST(ProcessGuardTest, AStopSentIsSeenAtOnceByTheNextLook) {
  for (const int signal : {SIGHUP, SIGTERM, SIGINT}) {
    for (const bool byHandler : {false, true}) {
      StopSignals signals;
      kill(getpid(), signal);
      int received = 0;
      if (byHandler) {
        signals.OnStop([&](int s) { received = s; });
      } else {
        EXPECT_TRUE(signals.Stopped()) << strsignal(signal);
        signals.OnStop([&](int s) { received = s; });
      }
      EXPECT_EQ(received, signal) << strsignal(signal) << (byHandler ? " by OnStop" : "");
      signals.OnStop(nullptr);
    }
    EXPECT_FALSE(Pending(signal));
  }
}

TEST(ProcessGuardTest, ThreadsStartedAfterwardsLeaveTheSignalsToTheirHandler) {
  const StopSignals signals;
  bool blockedThere = false;
  std::thread later([&] { blockedThere = Blocked(SIGTERM) && Blocked(SIGHUP); });
  later.join();
  EXPECT_TRUE(blockedThere);
}

// A library that faults when the other end of its connection has gone: a
// fault then is that loss, said in one line; any other fault stays the
// fault it is, with the action it had.
TEST(ProcessGuardTest, AFaultAfterTheConnectionHungUpIsTheLossAndNoOtherIs) {
  struct Case {
    const char* name;
    bool hangUp;     // the other end gone before the fault
    bool stopWatch;  // the watch ended before the fault
    int fault;       // raised as it is, or by abort for SIGABRT
    bool leaves;     // with the line and status 3, else by the signal
  };
  const Case cases[] = {
      {"segv, hung up", true, false, SIGSEGV, true},
      {"bus, hung up", true, false, SIGBUS, true},
      {"abort, hung up", true, false, SIGABRT, true},
      {"segv, alive", false, false, SIGSEGV, false},
      {"abort, alive", false, false, SIGABRT, false},
      {"segv, hung up, no longer watched", true, true, SIGSEGV, false},
  };
  for (const Case& c : cases) {
    int errPipe[2];
    ASSERT_EQ(pipe(errPipe), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      const rlimit noCore{0, 0};  // the faults on purpose leave no core behind
      setrlimit(RLIMIT_CORE, &noCore);
      dup2(errPipe[1], STDERR_FILENO);
      // The action a fault goes back to is the default here, whatever a
      // sanitizer put in its place.
      for (const int fault : {SIGSEGV, SIGBUS, SIGABRT}) signal(fault, SIG_DFL);
      int ends[2];
      if (socketpair(AF_UNIX, SOCK_STREAM, 0, ends) != 0) _exit(90);
      LeaveOnFaultIfHungUp(ends[0], "lost it\n", 3);
      if (c.hangUp) close(ends[1]);
      if (c.stopWatch) LeaveOnFaultIfHungUp(-1, "lost it\n", 3);
      if (c.fault == SIGABRT) abort();
      raise(c.fault);
      _exit(91);
    }
    close(errPipe[1]);
    char said[64] = {};
    const ssize_t got = read(errPipe[0], said, sizeof said - 1);
    close(errPipe[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (c.leaves) {
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 3) << c.name << ": " << status;
      EXPECT_EQ(std::string(said, got > 0 ? static_cast<std::size_t>(got) : 0), "lost it\n")
          << c.name;
    } else {
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.fault) << c.name << ": " << status;
      EXPECT_LE(got, 0) << c.name << ": " << said;
    }
  }
}

}  // namespace
}  // namespace haybop

// What the process needs of its surroundings before it opens anything, and
// how it takes the signals that ask it to stop. POSIX, no SDL.
#pragma once

#include <signal.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <string_view>
#include <thread>

namespace haybop {

// Descriptors 0, 1 and 2 open, on /dev/null where they were closed: else
// the next file or connection opened takes the lowest free number, and a
// message meant for standard error lands in it (in the X server's stream,
// say). Call it first thing, before anything opens a file.
void OpenStandardStreams();

// Writing to a pipe whose reader has gone is a failed write, not a death by
// SIGPIPE; the game does not mind where its output goes.
void IgnoreBrokenPipes();

// Says line on standard error and ends the process with status there and
// then: no destructor and no exit handler runs, and only async-signal-safe
// calls are made, for a handler that must not return while other threads
// may be anywhere (the one for a lost display, say).
[[noreturn]] void LeaveAtOnce(std::string_view line, int status);

// Some libraries fault, rather than say so, when the other end of a
// connection they use has gone (a GL driver whose X server died). While
// connection is watched, a fault signal (SIGSEGV, SIGBUS, SIGILL, SIGFPE,
// SIGABRT) that comes when it has hung up ends the process as
// LeaveAtOnce(line, status) does; any other fault goes on to the action
// that was there before (a core, a sanitizer's report). line must outlive
// the watch; a connection of -1 ends it.
void LeaveOnFaultIfHungUp(int connection, const char* line, int status);

// SIGINT, SIGTERM and SIGHUP are blocked in the thread that makes this (and
// so in every thread it starts later) and taken by a thread of their own:
// made on the first line of main, no stop signal finds its default action
// (death, with nothing saved) in place. The first one is the stop, given to
// the handler of OnStop; every later one is taken and ignored, so a second
// signal cannot cut short the way out that the first began. Make it before
// any other thread; destroying it ends that thread and unblocks the signals
// again.
class StopSignals {
 public:
  StopSignals();
  ~StopSignals();
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;

  // stop is called with the first stop signal: on the signals' thread, or
  // in a call of OnStop or Stopped that finds it waiting, or at once if it
  // came already. A later OnStop replaces it; once this returns the one
  // replaced is not running and is never called again. So stop runs under
  // the guard's lock: it must not wait for a lock that is held around a
  // call of OnStop or Stopped.
  void OnStop(std::function<void(int)> stop);
  // Whether a stop signal has come: one sent before the call is seen, even
  // if the signals' thread has not run since.
  bool Stopped() const;

 private:
  // Takes what stop signals wait, under mutex_.
  void TakeWaiting() const;

  mutable std::mutex mutex_;
  std::function<void(int)> stop_;
  mutable int first_ = 0;  // the first stop signal, 0 before it
  sigset_t signals_{};
  sigset_t previous_{};
  int waiting_ = -1;  // the stop signals waiting, read without blocking
  int wake_ = -1;     // tells the signals' thread to end
  std::atomic<bool> ending_{false};
  std::thread watcher_;
};

}  // namespace haybop

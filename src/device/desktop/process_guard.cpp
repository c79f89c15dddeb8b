#include "device/desktop/process_guard.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <utility>

namespace haybop {

void OpenStandardStreams() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // open takes the lowest free number, which is fd itself here.
    const int opened = open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
    if (opened != -1 && opened != fd) {
      dup2(opened, fd);
      close(opened);
    }
  }
}

void IgnoreBrokenPipes() {
  signal(SIGPIPE, SIG_IGN);
}

void LeaveAtOnce(std::string_view line, int status) {
  [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, line.data(), line.size());
  _exit(status);
}

namespace {

// What the fault handler reads: set before the connection is, cleared after.
std::atomic<int> watchedConnection{-1};
std::atomic<const char*> faultLine{nullptr};
std::atomic<std::size_t> faultLineSize{0};
std::atomic<int> faultStatus{1};
constexpr std::array<int, 5> kFaults = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};
std::array<struct sigaction, kFaults.size()> earlierActions{};

bool HungUp(int fd) {
  pollfd connection{fd, POLLIN | POLLRDHUP, 0};
  return poll(&connection, 1, 0) == 1 && (connection.revents & (POLLHUP | POLLRDHUP | POLLERR));
}

void OnFault(int signal, siginfo_t* info, void* /*context*/) {
  if (const int fd = watchedConnection.load(); fd >= 0 && HungUp(fd)) {
    LeaveAtOnce(std::string_view(faultLine.load(), faultLineSize.load()), faultStatus.load());
  }
  for (std::size_t i = 0; i < kFaults.size(); ++i) {
    if (kFaults[i] == signal) sigaction(signal, &earlierActions[i], nullptr);
  }
  // Back from here, a faulting instruction faults again under the earlier
  // action; a signal that was sent (abort's too) is sent again.
  if (info == nullptr || info->si_code <= 0) raise(signal);
}

}  // namespace

void LeaveOnFaultIfHungUp(int connection, const char* line, int status) {
  if (connection < 0) {
    watchedConnection.store(-1);
    return;
  }
  faultLine.store(line);
  faultLineSize.store(std::strlen(line));
  faultStatus.store(status);
  // Once for the process, the first time; the actions found are the ones
  // every fault not ours goes back to.
  static const bool installed = [] {
    struct sigaction action {};
    action.sa_sigaction = &OnFault;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_SIGINFO | SA_NODEFER;
    for (std::size_t i = 0; i < kFaults.size(); ++i) {
      sigaction(kFaults[i], &action, &earlierActions[i]);
    }
    return true;
  }();
  static_cast<void>(installed);
  watchedConnection.store(connection);
}

StopSignals::StopSignals() {
  sigemptyset(&signals_);
  sigaddset(&signals_, SIGINT);
  sigaddset(&signals_, SIGTERM);
  sigaddset(&signals_, SIGHUP);
  pthread_sigmask(SIG_BLOCK, &signals_, &previous_);
  watcher_ = std::thread([this] {
    for (;;) {
      int signal = 0;
      if (sigwait(&signals_, &signal) != 0) continue;
      if (ending_.load()) return;
      const std::lock_guard lock(mutex_);
      if (first_ != 0) continue;
      first_ = signal;
      if (stop_) stop_(signal);
    }
  });
}

void StopSignals::OnStop(std::function<void(int)> stop) {
  const std::lock_guard lock(mutex_);
  stop_ = std::move(stop);
  if (first_ != 0 && stop_) stop_(first_);
}

bool StopSignals::Stopped() const {
  const std::lock_guard lock(mutex_);
  return first_ != 0;
}

StopSignals::~StopSignals() {
  ending_.store(true);
  pthread_kill(watcher_.native_handle(), SIGHUP);
  watcher_.join();
  // One that came for the process meanwhile is taken here: the program is
  // stopping anyway, and it should not die of the signal once unblocked.
  const timespec none{};
  while (sigtimedwait(&signals_, nullptr, &none) > 0) {
  }
  pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
}

}  // namespace haybop

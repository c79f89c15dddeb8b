#include "device/desktop/process_guard.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>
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

namespace {

// A descriptor of the guard's own, above the standard three: it is made
// before they are opened, and must not take the place of one that was closed.
int AboveStandard(int fd) {
  if (fd < 0 || fd > STDERR_FILENO) return fd;
  const int moved = fcntl(fd, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
  close(fd);
  return moved;
}

}  // namespace

StopSignals::StopSignals() {
  sigemptyset(&signals_);
  sigaddset(&signals_, SIGINT);
  sigaddset(&signals_, SIGTERM);
  sigaddset(&signals_, SIGHUP);
  pthread_sigmask(SIG_BLOCK, &signals_, &previous_);
  // Through a signalfd a signal stays waiting until it is read under the
  // lock, so OnStop and Stopped see one that came before them however late
  // the signals' thread runs.
  waiting_ = AboveStandard(signalfd(-1, &signals_, SFD_NONBLOCK | SFD_CLOEXEC));
  wake_ = AboveStandard(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC));
  if (waiting_ < 0 || wake_ < 0) {
    if (waiting_ >= 0) close(waiting_);
    if (wake_ >= 0) close(wake_);
    waiting_ = wake_ = -1;
  }
  watcher_ = std::thread([this] {
    for (;;) {
      if (waiting_ >= 0) {
        std::array<pollfd, 2> watched{{{waiting_, POLLIN, 0}, {wake_, POLLIN, 0}}};
        if (poll(watched.data(), watched.size(), -1) < 0) continue;
        if (watched[1].revents != 0) return;
        const std::lock_guard lock(mutex_);
        TakeWaiting();
        continue;
      }
      // Without descriptors to spare: taken as they come.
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

void StopSignals::TakeWaiting() const {
  if (waiting_ < 0) return;
  signalfd_siginfo info{};
  while (read(waiting_, &info, sizeof info) == static_cast<ssize_t>(sizeof info)) {
    if (first_ != 0) continue;
    first_ = static_cast<int>(info.ssi_signo);
    if (stop_) stop_(first_);
  }
}

void StopSignals::OnStop(std::function<void(int)> stop) {
  const std::lock_guard lock(mutex_);
  TakeWaiting();
  stop_ = std::move(stop);
  if (first_ != 0 && stop_) stop_(first_);
}

bool StopSignals::Stopped() const {
  const std::lock_guard lock(mutex_);
  TakeWaiting();
  return first_ != 0;
}

StopSignals::~StopSignals() {
  ending_.store(true);
  if (wake_ >= 0) {
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = write(wake_, &one, sizeof one);
  } else {
    pthread_kill(watcher_.native_handle(), SIGHUP);
  }
  watcher_.join();
  // One that came for the process meanwhile is taken here: the program is
  // stopping anyway, and it should not die of the signal once unblocked.
  {
    const std::lock_guard lock(mutex_);
    stop_ = nullptr;
    TakeWaiting();
  }
  const timespec none{};
  while (sigtimedwait(&signals_, nullptr, &none) > 0) {
  }
  if (waiting_ >= 0) close(waiting_);
  if (wake_ >= 0) close(wake_);
  pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
}

}  // namespace haybop

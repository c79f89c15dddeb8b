#include "device/desktop/process_guard.h"

#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include <cerrno>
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

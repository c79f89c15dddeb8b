// How the speaker has done, for measuring only: the time from each tone
// change on the game's clock to its first sample going out, and how many
// changes came too late for their sample. The audio side
// counts as it places changes; anyone may read at any time.
#pragma once

#include <atomic>
#include <cstdint>

#include "device/host/speaker.h"

namespace haybop {

class SpeakerMeter {
 public:
  struct Report {
    std::uint64_t changes = 0;
    std::uint64_t lateChanges = 0;  // found their sample already played
    std::int64_t meanLatencyUs = 0;
    std::int64_t maxLatencyUs = 0;
  };

  void Count(const Speaker::Placement& placed);
  Report Read() const;

 private:
  std::atomic<std::uint64_t> changes_{0};
  std::atomic<std::uint64_t> late_{0};
  std::atomic<std::int64_t> sumUs_{0};
  std::atomic<std::int64_t> maxUs_{0};
};

}  // namespace haybop

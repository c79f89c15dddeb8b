/*
 * Keeps running latency totals in lock-free atomics. Count adds to the sum, the maximum and the
 * late count before it bumps changes_ with release; Read loads changes_ first with acquire, so its
 * sum covers at least the changes it divides by.
 */
#include "device/desktop/speaker_meter.h"

namespace haybop {

void SpeakerMeter::Count(const Speaker::Placement& placed) {
  const std::int64_t latency = placed.dueUs - placed.gameUs;
  sumUs_.fetch_add(latency, std::memory_order_relaxed);
  std::int64_t max = maxUs_.load(std::memory_order_relaxed);
  // A failed exchange reloads max, so the loop ends once the stored maximum is no smaller than
  // this latency.
  while (latency > max && !maxUs_.compare_exchange_weak(max, latency, std::memory_order_relaxed)) {
  }
  if (placed.late) late_.fetch_add(1, std::memory_order_relaxed);
  changes_.fetch_add(1, std::memory_order_release);
}

SpeakerMeter::Report SpeakerMeter::Read() const {
  Report report;
  report.changes = changes_.load(std::memory_order_acquire);
  report.lateChanges = late_.load(std::memory_order_relaxed);
  report.maxLatencyUs = maxUs_.load(std::memory_order_relaxed);
  const std::int64_t sum = sumUs_.load(std::memory_order_relaxed);
  report.meanLatencyUs = report.changes == 0 ? 0 : sum / static_cast<std::int64_t>(report.changes);
  return report;
}

}  // namespace haybop

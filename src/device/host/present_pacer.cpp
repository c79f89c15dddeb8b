/*
 * Records each showing and sets the earliest time for the next.
 */
#include "device/host/present_pacer.h"

#include <algorithm>

namespace haybop {

namespace {
constexpr std::int64_t kShortestRefreshUs = 1000;
}  // namespace

PresentPacer::PresentPacer(std::int64_t refreshUs)
    : refreshUs_(std::max(refreshUs, kShortestRefreshUs)) {}

void PresentPacer::SetRefresh(std::int64_t refreshUs) {
  refreshUs_ = std::max(refreshUs, kShortestRefreshUs);
}

void PresentPacer::Presented(std::int64_t startUs, std::int64_t endUs) {
  pending_ = 0;
  // With a refresh of 16667, a showing from 0 to 5000 gives 16667, one to 20000 gives 20000.
  earliestUs_ = std::max(startUs + refreshUs_, endUs);
  ++presents_;
}

}  // namespace haybop

/*
 * Runs the game on a clock that moves only when the game delays or waits for a key, so a script
 * plays out without real waiting. Queued keys sit in one deque sorted by arrival; reads and polls
 * take the first one the current focus hears. A scheduled close is checked in the delay and key
 * calls and leaves by throwing ProgramExit. Tones and console lines are logged as they come, tones
 * with the clock's time.
 */
#include "device/virtual/virtual_platform.h"

#include <algorithm>
#include <vector>

#include "device/graph.h"
#include "device/host/page_pixels.h"
#include "device/virtual/png.h"

namespace haybop {

namespace {
constexpr std::uint32_t kHundredthsPerDay = 24u * 60u * 60u * 100u;
}  // namespace

VirtualPlatform::VirtualPlatform() = default;
VirtualPlatform::~VirtualPlatform() = default;

void VirtualPlatform::QueueKey(std::uint8_t code, std::optional<std::uint64_t> atMs,
                               Origin origin) {
  // Keys arrive in typing order, so a key never arrives before the one typed
  // ahead of it at the same place.
  std::uint64_t arrival = atMs.value_or(nowMs_);
  const auto ahead = std::find_if(keys_.rbegin(), keys_.rend(), [origin](const ScriptedKey& key) {
    return key.origin == origin;
  });
  // Arrivals from one origin never decrease, so the last one queued is the latest: after a key at
  // 100, one asked for at 50 arrives at 100.
  if (ahead != keys_.rend()) arrival = std::max(arrival, ahead->atMs);
  // Kept in order of arrival, so the first key heard is the earliest.
  const auto later = std::find_if(keys_.rbegin(), keys_.rend(), [arrival](const ScriptedKey& key) {
    return key.atMs <= arrival;
  });
  // base() is the place just behind the key found, so equal times keep their queueing order; with
  // none found it is the front.
  keys_.insert(later.base(), {arrival, code, origin});
}

void VirtualPlatform::QueueText(std::string_view text, std::optional<std::uint64_t> atMs,
                                Origin origin) {
  for (char ch : text) QueueKey(static_cast<std::uint8_t>(ch), atMs, origin);
}

void VirtualPlatform::QueueExtended(std::uint8_t scan, std::optional<std::uint64_t> atMs,
                                    Origin origin) {
  // An extended key takes two reads, 0 and then the scan code; equal arrival times keep them in
  // that order.
  QueueKey(0, atMs, origin);
  QueueKey(scan, atMs, origin);
}

std::size_t VirtualPlatform::PendingKeys(Origin origin) const {
  return static_cast<std::size_t>(
      std::count_if(keys_.begin(), keys_.end(),
                    [origin](const ScriptedKey& key) { return key.origin == origin; }));
}

// The focus is asked anew on each call, so a key skipped now can be heard later.
std::deque<VirtualPlatform::ScriptedKey>::iterator VirtualPlatform::NextHeard() {
  const KeyFocus focus = Focus();
  return std::find_if(keys_.begin(), keys_.end(), [focus](const ScriptedKey& key) {
    return key.origin == Origin::kKeyboard ? focus.keyboard : focus.elsewhere;
  });
}

void VirtualPlatform::CheckClose() {
  if (closeAtMs_ && nowMs_ >= *closeAtMs_) {
    // Cleared before the throw, so the close fires once and later platform calls work normally.
    closeAtMs_.reset();
    throw ProgramExit{0};
  }
}

// The clock jumps forward to the key but never back: at 100, a key due at 250 moves it to 250, and
// one due at 40 leaves it at 100.
std::deque<VirtualPlatform::ScriptedKey>::iterator VirtualPlatform::AdvanceToKey() {
  CheckClose();
  const auto next = NextHeard();
  if (next == keys_.end()) {
    if (closeAtMs_) {
      nowMs_ = std::max(nowMs_, *closeAtMs_);
      CheckClose();
    }
    throw KeysExhausted{nowMs_};
  }
  const std::uint64_t arrival = next->atMs;
  // On a tie the close wins, and the key stays queued.
  if (closeAtMs_ && *closeAtMs_ <= arrival) {
    nowMs_ = std::max(nowMs_, *closeAtMs_);
    CheckClose();
  }
  nowMs_ = std::max(nowMs_, arrival);
  return next;
}

bool VirtualPlatform::OpenGraphics(std::string& reason) {
  if (graphicsFailure_) {
    reason = *graphicsFailure_;
    return false;
  }
  graphicsOpen_ = true;
  return true;
}

void VirtualPlatform::CloseGraphics() {
  graphicsOpen_ = false;
}

bool VirtualPlatform::KeyPressed() {
  CheckClose();
  // Asked every frame of a flight, mostly with nothing queued.
  if (keys_.empty()) return false;
  const auto next = NextHeard();
  // Polling does not move the clock, so a loop waiting for a future key needs Delay to reach it.
  return next != keys_.end() && next->atMs <= nowMs_;
}

std::uint8_t VirtualPlatform::ReadKey() {
  const auto next = AdvanceToKey();
  // Copied out first, as erasing invalidates the iterator.
  const std::uint8_t code = next->code;
  keys_.erase(next);
  return code;
}

void VirtualPlatform::WaitForKey() {
  // The key stays queued for the next ReadKey.
  AdvanceToKey();
}

void VirtualPlatform::StartTone(unsigned hz) {
  tones_.push_back({nowMs_, hz});
}
void VirtualPlatform::StopTone() {
  tones_.push_back({nowMs_, 0});
}

void VirtualPlatform::Delay(unsigned ms) {
  nowMs_ += ms;
  ++delayCount_;
  // The hook runs before the close check, so it also sees the delay that ends the program.
  if (onDelay_) onDelay_(nowMs_);
  CheckClose();
}

std::uint32_t VirtualPlatform::HundredthsOfDay() {
  if (hundredths_) return *hundredths_;
  // Ten milliseconds make a hundredth, so 1234 ms gives 123; the count wraps to 0 after 24 hours.
  return static_cast<std::uint32_t>((nowMs_ / 10) % kHundredthsPerDay);
}

void VirtualPlatform::ClrScr() {
  console_.Clear();
}

void VirtualPlatform::TextColor(int color) {
  textColor_ = color;
  console_.SetTextColor(color);
}

void VirtualPlatform::WriteLine(std::string_view text) {
  console_.WriteLine(text);
  consoleLines_.push_back({textColor_, std::string(text)});
}

bool VirtualPlatform::SavePng(const std::string& path, int page) const {
  std::vector<std::uint32_t> argb(kPageBytes);
  PageToArgb(GetScreen(), page, argb);
  std::vector<std::uint8_t> rgb(static_cast<std::size_t>(kPageBytes) * 3);
  for (std::size_t i = 0; i < argb.size(); ++i) {
    // The casts keep the low byte, which drops alpha and the channels above.
    rgb[3 * i] = static_cast<std::uint8_t>(argb[i] >> 16);
    rgb[3 * i + 1] = static_cast<std::uint8_t>(argb[i] >> 8);
    rgb[3 * i + 2] = static_cast<std::uint8_t>(argb[i]);
  }
  return WritePng(path, kScreenWidth, kScreenHeight, rgb);
}

ScopedVirtualPlatform::ScopedVirtualPlatform() {
  // Installed first, so that InitGraph opens its graphics on this platform.
  InstallPlatform(&platform_);
  int driver = EGA;
  int mode = EGAHi;
  InitGraph(driver, mode, "");
}

ScopedVirtualPlatform::~ScopedVirtualPlatform() {
  // Uninstalled while platform_ still exists, since members are destroyed after this body.
  InstallPlatform(nullptr);
}

}  // namespace haybop

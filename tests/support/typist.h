// A player at the virtual platform's keyboard, for whole runs of the game:
// each burst of keys is typed when the game waits for a key and none is
// left, a key every 80 ms, as a person would. In a burst, {F10}, {UP},
// {DOWN} and {RIGHT} are those keys, {+N} waits N ms more before the next
// key, {CLOSE} closes the window there (the program ends), and a burst of {AIM} or {OWN} alone is a
// shot (angle, then the speed as the next burst) found by following courses over the screen as it
// is, that comes down on the other farmer's barn or on the shooter's own.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

#include "ballistics/flight.h"
#include "device/graph.h"
#include "device/keys.h"
#include "device/virtual/virtual_platform.h"
#include "farm/colors.h"
#include "shell/match.h"

namespace haybop::testing {

class TypistPlatform : public VirtualPlatform {
 public:
  static constexpr std::uint64_t kFirstKeyMs = 400;
  static constexpr std::uint64_t kKeyGapMs = 80;

  void Type(std::string burst) { bursts_.push_back(std::move(burst)); }
  std::size_t BurstsLeft() const { return bursts_.size(); }
  // The match as it stands, for aiming (a host hands it over after each turn).
  void SetMatch(const MatchState& state) { match_ = state; }

  std::uint8_t ReadKey() override {
    Feed();
    return VirtualPlatform::ReadKey();
  }
  void WaitForKey() override {
    Feed();
    VirtualPlatform::WaitForKey();
  }

 private:
  void Feed() {
    if (PendingKeys() > 0 || bursts_.empty()) return;
    std::string burst = bursts_.front();
    bursts_.pop_front();
    if (burst == "{AIM}" || burst == "{OWN}") {
      const Shot shot = Aim(burst == "{OWN}");
      burst = Number(shot.Angle) + "\r";
      bursts_.push_front(Number(shot.Speed) + "\r");
    }
    std::uint64_t at = NowMs() + kFirstKeyMs;
    for (std::size_t i = 0; i < burst.size(); ++i) {
      if (burst[i] == '{') {
        const std::size_t end = burst.find('}', i);
        const std::string_view token = std::string_view(burst).substr(i + 1, end - i - 1);
        i = end;
        if (token == "CLOSE") {
          ScheduleClose(at);
          continue;
        }
        if (token.starts_with('+')) {
          at += std::stoull(std::string(token.substr(1)));
          continue;
        }
        const std::uint8_t scan = token == "F10"    ? kScanF10
                                  : token == "UP"   ? kScanUp
                                  : token == "DOWN" ? kScanDown
                                                    : kScanRight;
        QueueExtended(scan, at);
      } else {
        QueueKey(static_cast<std::uint8_t>(burst[i]), at);
      }
      at += kKeyGapMs;
    }
  }

  static std::string Number(double v) { return std::to_string(static_cast<int>(v)); }

  // Whose barn a course over the screen as it is comes down on, if any.
  std::optional<bool> HitsDansBarn(const Shot& shot) const {
    const MatchState& s = *match_;
    CowCourse course(s.Current, shot.Angle, shot.Speed, s.Wind, s.DanGroundY, s.StanGroundY);
    for (int frame = 0; frame < 20'000; ++frame) {
      std::int16_t x = 0;
      std::int16_t y = 0;
      course.Next(x, y);
      if (x < 0 || x > GetMaxX() || y > GetMaxY()) return std::nullopt;
      if (y <= 0 || GetPixel(x, y) == kSkyColor) continue;
      if (IsBarnHit(x, y, s.DanGroundY, s.StanGroundY)) return x < GetMaxX() / 2;
      if (GetPixel(x, y) == kHillsColor) return std::nullopt;
    }
    return std::nullopt;
  }

  Shot Aim(bool own) const {
    const bool dan = match_->Current == kFarmerDan;
    const bool wantDans = own == dan;
    for (int speed = 40; speed <= 250; ++speed) {
      for (int angle = own ? 89 : 30; own ? angle >= 75 : angle <= 70; angle += own ? -1 : 1) {
        const Shot shot{static_cast<double>(angle), static_cast<double>(speed)};
        const std::optional<bool> dans = HitsDansBarn(shot);
        if (dans && *dans == wantDans) return shot;
      }
    }
    return {45, 100};  // nothing found: an ordinary shot
  }

  std::deque<std::string> bursts_;
  std::optional<MatchState> match_;
};

}  // namespace haybop::testing

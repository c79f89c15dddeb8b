// The platform that tests and tools run on: no window and no audio. Delay
// advances a virtual clock at once; keys are scripted with the virtual time
// at which they arrive; tones and console lines are logged.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "device/console.h"
#include "device/platform.h"

namespace haybop {

// Thrown when the game waits for a key and the script has none left, so a
// test that forgot a key fails instead of hanging.
struct KeysExhausted {
  std::uint64_t atMs = 0;
};

class VirtualPlatform : public Platform {
 public:
  struct ToneEvent {
    std::uint64_t timeMs = 0;
    unsigned hz = 0;  // 0: NoSound
    friend bool operator==(const ToneEvent&, const ToneEvent&) = default;
  };
  struct ConsoleLine {
    int color = 0;  // the TextColor value in force
    std::string text;
    friend bool operator==(const ConsoleLine&, const ConsoleLine&) = default;
  };

  VirtualPlatform();
  ~VirtualPlatform() override;

  // Where a scripted key comes from: this machine's keyboard, or elsewhere
  // (as another machine's or a recording's keys would). The game hears only
  // the keys its focus names (device/key_focus.h); the others wait unheard.
  enum class Origin : std::uint8_t { kKeyboard, kElsewhere };

  // Script: keys arriving at a virtual time (default: now, i.e. already waiting).
  void QueueKey(std::uint8_t code, std::optional<std::uint64_t> atMs = std::nullopt,
                Origin origin = Origin::kKeyboard);
  void QueueText(std::string_view text, std::optional<std::uint64_t> atMs = std::nullopt,
                 Origin origin = Origin::kKeyboard);
  void QueueExtended(std::uint8_t scan, std::optional<std::uint64_t> atMs = std::nullopt,
                     Origin origin = Origin::kKeyboard);
  // Keys not yet read, heard or not; or those from one place.
  std::size_t PendingKeys() const { return keys_.size(); }
  std::size_t PendingKeys(Origin origin) const;
  // The next platform call at or after atMs ends the program with 0, as the
  // window's close button does.
  void ScheduleClose(std::uint64_t atMs) { closeAtMs_ = atMs; }
  // Makes every later OpenGraphics fail with this reason (no display).
  void FailGraphics(std::string reason) { graphicsFailure_ = std::move(reason); }
  void SetHundredthsOfDay(std::uint32_t value) { hundredths_ = value; }
  // Called at every Delay, after the clock has advanced (for tests that look
  // at the screen mid-animation).
  void OnDelay(std::function<void(std::uint64_t nowMs)> hook) { onDelay_ = std::move(hook); }

  std::uint64_t NowMs() const { return nowMs_; }
  const std::vector<ToneEvent>& Tones() const { return tones_; }
  void ClearTones() { tones_.clear(); }
  const std::vector<ConsoleLine>& ConsoleLines() const { return consoleLines_; }
  const TextConsole& Console() const { return console_; }
  bool GraphicsOpen() const { return graphicsOpen_; }
  std::uint64_t DelayCount() const { return delayCount_; }

  // Page p through the palette as a PNG; false if it could not be written.
  bool SavePng(const std::string& path, int page = 0) const;

  bool OpenGraphics(std::string& reason) override;
  void CloseGraphics() override;
  bool KeyPressed() override;
  std::uint8_t ReadKey() override;
  void WaitForKey() override;
  void StartTone(unsigned hz) override;
  void StopTone() override;
  void Delay(unsigned ms) override;
  std::uint32_t HundredthsOfDay() override;
  void ClrScr() override;
  void TextColor(int color) override;
  void WriteLine(std::string_view text) override;

 private:
  struct ScriptedKey {
    std::uint64_t atMs;
    std::uint8_t code;
    Origin origin;
  };
  void CheckClose();
  // The first key the focus hears, or keys_.end().
  std::deque<ScriptedKey>::iterator NextHeard();
  // Waits (in virtual time) for the next key heard and returns it; throws
  // when none is left.
  std::deque<ScriptedKey>::iterator AdvanceToKey();

  std::uint64_t nowMs_ = 0;
  std::uint64_t delayCount_ = 0;
  std::deque<ScriptedKey> keys_;
  std::optional<std::uint64_t> closeAtMs_;
  std::optional<std::string> graphicsFailure_;
  std::optional<std::uint32_t> hundredths_;
  std::function<void(std::uint64_t)> onDelay_;
  std::vector<ToneEvent> tones_;
  std::vector<ConsoleLine> consoleLines_;
  TextConsole console_;
  bool graphicsOpen_ = false;
  int textColor_ = 7;
};

// Installs a VirtualPlatform, with the graphics mode open, for the life of a
// scope (tests, tools).
class ScopedVirtualPlatform {
 public:
  ScopedVirtualPlatform();
  ~ScopedVirtualPlatform();
  VirtualPlatform& operator*() { return platform_; }
  VirtualPlatform* operator->() { return &platform_; }

 private:
  VirtualPlatform platform_;
};

}  // namespace haybop

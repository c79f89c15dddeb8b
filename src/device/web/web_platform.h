// The game in a browser page, compiled to WebAssembly: page 0 on a canvas at
// 4:3, keys as PC key codes, the speaker through Web Audio, and Delay and
// the waits for a key handing the browser its thread while they wait
// (Asyncify), so the page never spins. The browser side lives in
// web_platform.js; this class keeps the game's timeline and what to show.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "device/platform.h"

namespace haybop {

class WebPlatform : public Platform {
 public:
  // What the page shows while no game runs.
  enum class Card { kStart, kEnded };

  WebPlatform();
  ~WebPlatform() override;

  // Shows the card and waits, giving the browser its thread, until the
  // player presses a key or clicks; the sound starts with that gesture,
  // which browsers ask for before they play anything.
  static void WaitForPlayer(Card card);

  // Takes a message from outside (HB.message in web_platform.js: another
  // machine's link, a host feature), at the game's next wait, which goes on
  // afterwards; it may push keys. Without one, messages are dropped.
  using TakeMessage = std::function<void(const std::string& message)>;
  void SetMessageTaker(TakeMessage take);
  // A message's bytes, queued for the taker.
  void PushMessage(std::string message);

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
  // The picture goes; the page shows the card that says the game has ended.
  void Shutdown() override;

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace haybop

// What the game needs of its machine besides drawing: keys in PC key codes,
// the speaker, a clock, a text console. There is no present call: a platform
// shows the Screen at its own pace, looking at it when the game calls it.
// One platform is installed at a time; the free functions below act on it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "device/key_focus.h"
#include "device/random.h"
#include "device/screen.h"

namespace haybop {

class Platform;

// Stands between the game's key calls and delays and the installed
// platform. A host feature installs one to hear every key question the game
// asks and its answer, each at its place on the game's own timeline (the
// delays), as a recorder does; or to answer with keys of its own, as a
// replay does. Each call goes on to the platform unless the tap answers it.
class KeyTap {
 public:
  virtual ~KeyTap() = default;
  virtual bool KeyPressed(Platform& platform);
  virtual std::uint8_t ReadKey(Platform& platform);
  virtual void WaitForKey(Platform& platform);
  virtual void Delay(Platform& platform, unsigned ms);
};

// Thrown by EndProgram; main (or a test) catches it and returns the code.
struct ProgramExit {
  int code = 0;
};

class Platform {
 public:
  Platform();
  virtual ~Platform();
  Platform(const Platform&) = delete;
  Platform& operator=(const Platform&) = delete;

  Screen& GetScreen() { return *screen_; }
  const Screen& GetScreen() const { return *screen_; }
  RandomGenerator& Generator() { return generator_; }

  // Whose keys the game reads now (device/key_focus.h), for a platform or a
  // tap that hears keys from elsewhere too.
  KeyFocus Focus() const { return focus_; }
  void SetFocus(KeyFocus focus) { focus_ = focus; }
  // The tap the game's key calls and delays go through; nullptr for none.
  // Not owned.
  KeyTap* Tap() const { return tap_; }
  void SetTap(KeyTap* tap) { tap_ = tap; }

  // Graphics mode. On failure, says why in reason.
  virtual bool OpenGraphics(std::string& reason) = 0;
  // Back to the text console.
  virtual void CloseGraphics() = 0;

  // Keyboard in PC key codes: an extended key is 0, then its scan code.
  virtual bool KeyPressed() = 0;
  virtual std::uint8_t ReadKey() = 0;  // waits for a key
  virtual void WaitForKey() = 0;       // waits until a key waits; leaves it unread

  // Speaker: a square tone of hz (always above 18), or silence.
  virtual void StartTone(unsigned hz) = 0;
  virtual void StopTone() = 0;

  virtual void Delay(unsigned ms) = 0;
  // Time of day in hundredths of a second, for seeding the generator.
  virtual std::uint32_t HundredthsOfDay() = 0;

  // Text console.
  virtual void ClrScr() = 0;
  virtual void TextColor(int color) = 0;
  virtual void WriteLine(std::string_view text) = 0;

  // Last words before the program ends (close the window, the audio ...).
  virtual void Shutdown() {}

 private:
  std::unique_ptr<Screen> screen_;
  RandomGenerator generator_;
  KeyFocus focus_;
  KeyTap* tap_ = nullptr;
};

// Installs p (not owned) for the free functions; nullptr uninstalls.
void InstallPlatform(Platform* p);
Platform& InstalledPlatform();
bool HasPlatform();

// The keys and Delay go through the platform's tap, when it has one.
bool KeyPressed();
std::uint8_t ReadKey();
void WaitForKey();
// Says whose keys the game reads from now on.
void FocusKeys(KeyFocus focus);
// A tone of hz; 18 Hz or less changes nothing (a tone that plays goes on).
void Sound(int hz);
void NoSound();
void Delay(unsigned ms);
// The seed Randomize takes: the time of day in hundredths of a second.
std::uint64_t ClockSeed();
void SeedRandom(std::uint64_t seed);
// SeedRandom(ClockSeed()).
void Randomize();
// 0 .. n - 1, evenly spread; 0 when n is 0.
unsigned Random(unsigned n);
void ClrScr();
void TextColor(int color);
void WriteLn(std::string_view text = {});
[[noreturn]] void EndProgram(int code);

}  // namespace haybop

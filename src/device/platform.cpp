/*
 * Routes the game's free device calls to the one installed platform. Key calls and Delay pass
 * through that platform's tap first when it has one, while sound, random numbers and console text
 * go straight to the platform. Those calls need a platform installed beforehand; HasPlatform tells
 * whether there is one.
 */
#include "device/platform.h"

#include <algorithm>
#include <cassert>

namespace haybop {

namespace {
Platform* installed = nullptr;
}  // namespace

// These defaults call the platform's own members; the free functions would look up the tap again
// and recurse without end.
bool KeyTap::KeyPressed(Platform& platform) {
  return platform.KeyPressed();
}
std::uint8_t KeyTap::ReadKey(Platform& platform) {
  return platform.ReadKey();
}
void KeyTap::WaitForKey(Platform& platform) {
  platform.WaitForKey();
}
void KeyTap::Delay(Platform& platform, unsigned ms) {
  platform.Delay(ms);
}

Platform::Platform() : screen_(std::make_unique<Screen>()) {}
Platform::~Platform() {
  // A platform destroyed after another was installed leaves the newer one in place.
  if (installed == this) installed = nullptr;
}

void InstallPlatform(Platform* p) {
  installed = p;
}

Platform& InstalledPlatform() {
  assert(installed != nullptr && "no platform installed");
  return *installed;
}

bool HasPlatform() {
  return installed != nullptr;
}

bool KeyPressed() {
  Platform& p = InstalledPlatform();
  return p.Tap() != nullptr ? p.Tap()->KeyPressed(p) : p.KeyPressed();
}
std::uint8_t ReadKey() {
  Platform& p = InstalledPlatform();
  return p.Tap() != nullptr ? p.Tap()->ReadKey(p) : p.ReadKey();
}
void WaitForKey() {
  Platform& p = InstalledPlatform();
  if (p.Tap() != nullptr) {
    p.Tap()->WaitForKey(p);
  } else {
    p.WaitForKey();
  }
}
void FocusKeys(KeyFocus focus) {
  InstalledPlatform().SetFocus(focus);
}

void Sound(int hz) {
  // The speaker's timer cannot divide its clock down to 18 Hz or below, so
  // such a request leaves whatever plays (or the silence) as it is.
  if (hz <= 18) return;
  // The return above keeps negative values out of the cast; a request for 70000 becomes 65535.
  InstalledPlatform().StartTone(static_cast<unsigned>(std::min(hz, 65535)));
}

void NoSound() {
  InstalledPlatform().StopTone();
}
void Delay(unsigned ms) {
  Platform& p = InstalledPlatform();
  if (p.Tap() != nullptr) {
    p.Tap()->Delay(p, ms);
  } else {
    p.Delay(ms);
  }
}

std::uint64_t ClockSeed() {
  return InstalledPlatform().HundredthsOfDay();
}
void SeedRandom(std::uint64_t seed) {
  InstalledPlatform().Generator().Seed(seed);
}
void Randomize() {
  SeedRandom(ClockSeed());
}

unsigned Random(unsigned n) {
  return InstalledPlatform().Generator().Below(n);
}

void ClrScr() {
  InstalledPlatform().ClrScr();
}
void TextColor(int color) {
  InstalledPlatform().TextColor(color);
}
void WriteLn(std::string_view text) {
  InstalledPlatform().WriteLine(text);
}

void EndProgram(int code) {
  // Unwinds the game's stack, so destructors run on the way to the catch.
  throw ProgramExit{code};
}

}  // namespace haybop

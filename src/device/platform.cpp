#include "device/platform.h"

#include <algorithm>
#include <cassert>

namespace haybop {

namespace {
Platform* installed = nullptr;
}  // namespace

Platform::Platform() : screen_(std::make_unique<Screen>()) {}
Platform::~Platform() {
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
  return InstalledPlatform().KeyPressed();
}
std::uint8_t ReadKey() {
  return InstalledPlatform().ReadKey();
}
void WaitForKey() {
  InstalledPlatform().WaitForKey();
}

void Sound(int hz) {
  // The speaker's timer cannot divide its clock down to 18 Hz or below, so
  // such a request leaves whatever plays (or the silence) as it is.
  if (hz <= 18) return;
  InstalledPlatform().StartTone(static_cast<unsigned>(std::min(hz, 65535)));
}

void NoSound() {
  InstalledPlatform().StopTone();
}
void Delay(unsigned ms) {
  InstalledPlatform().Delay(ms);
}

void Randomize() {
  Platform& p = InstalledPlatform();
  p.Generator().Seed(p.HundredthsOfDay());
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
  throw ProgramExit{code};
}

}  // namespace haybop

/*
 * Reads keys through the installed platform and sends F10 down one replaceable exit path, kept in
 * a file-wide pointer.
 */
#include "device/keys.h"

#include "device/platform.h"

namespace haybop {

namespace {
ExitPath installedExitPath = nullptr;
}  // namespace

// Calls ReadKey directly, so a waiting F10 is dropped without ending the program.
void FlushKeyboard() {
  while (KeyPressed()) ReadKey();
}

GameKey ReadGameKey() {
  GameKey key;
  key.ch = ReadKey();
  if (key.ch == kKeyExtended) {
    key.scan = ReadKey();
    if (key.scan == kScanF10) TakeExitPath();
  }
  return key;
}

ExitPath InstallExitPath(ExitPath path) {
  const ExitPath before = installedExitPath;
  installedExitPath = path;
  return before;
}

void TakeExitPath() {
  if (installedExitPath != nullptr) installedExitPath();
  EndProgram(0);
}

}  // namespace haybop

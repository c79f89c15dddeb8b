// The way out of the game: F10 wherever a key is read leads here.
#pragma once

namespace haybop {

// Leaves graphics, shows the exit notice, waits for a key, ends with 0.
[[noreturn]] void ShowExitScreen();

// Makes ShowExitScreen the path F10 takes (see device/keys.h). Start-up
// calls it before anything reads a key.
void InstallExitScreen();

}  // namespace haybop

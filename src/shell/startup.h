// Program entry and start-up: the graphics mode, the artwork, the title,
// then one match after another until F10 leaves through the exit screen.
#pragma once

namespace haybop {

// Returns only when the graphics mode is open; otherwise reports why on
// standard error and ends the program with status 1.
void StartGraphics();
// The whole game on the installed platform. Never returns: it ends by
// EndProgram (ProgramExit).
[[noreturn]] void RunGame();

}  // namespace haybop

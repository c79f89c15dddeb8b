// Program entry and start-up: the graphics mode, the artwork, the title,
// then one match after another until F10 leaves through the exit screen.
#pragma once

namespace haybop {

// Returns only when the graphics mode is open; otherwise reports why on
// standard error and ends the program with status 1.
void StartGraphics();
class MatchHost;

// The whole game on the installed platform, its matches with host's seats,
// seeds and hooks (without one, the plain host). Never returns: it ends by
// EndProgram (ProgramExit).
[[noreturn]] void RunGame(MatchHost& host);
[[noreturn]] void RunGame();

}  // namespace haybop

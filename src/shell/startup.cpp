#include "shell/startup.h"

#include <iostream>

#include "artwork/artwork.h"
#include "device/graph.h"
#include "device/platform.h"
#include "screens/title.h"
#include "shell/exit.h"
#include "shell/match.h"
#include "shell/match_host.h"
#include "shell/seats.h"

namespace haybop {

namespace {
constexpr const char* kGraphicsFailure = "This program requires the Enhanced Graphics Adaptor.";
}  // namespace

void StartGraphics() {
  // The driver and the stroked font are compiled in, so opening the mode
  // reads no file and probes nothing.
  int driver = EGA;
  int mode = EGAHi;
  InitGraph(driver, mode, "");
  if (GraphResult() == grOk) return;
  const std::string reason(GraphErrorReason());
  CloseGraph();
  // A failure is a failure: said on standard error, and the status says so too.
  std::cerr << '\n' << kGraphicsFailure << '\n' << '\n';
  std::cerr << "(" << (reason.empty() ? "the display could not be opened" : reason) << ")"
            << std::endl;
  EndProgram(1);
}

void RunGame(MatchHost& host) {
  // Before anything can read F10.
  InstallExitScreen();
  StartGraphics();
  LoadArtwork();
  // The title is the host's, as the options menu is.
  const Seat hostSeat = host.Seats().host;
  FocusKeys(KeysOf(hostSeat, hostSeat));
  ShowTitle();
  for (;;) PlayMatch(host);
}

void RunGame() {
  MatchHost plain;
  RunGame(plain);
}

}  // namespace haybop

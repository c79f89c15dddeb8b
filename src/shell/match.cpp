#include "shell/match.h"

#include "artwork/sprites.h"
#include "ballistics/computer.h"
#include "ballistics/flight.h"
#include "battlefield/blasts.h"
#include "battlefield/score.h"
#include "battlefield/terrain.h"
#include "device/graph.h"
#include "device/keys.h"
#include "device/platform.h"
#include "farm/geometry.h"
#include "screens/menu.h"
#include "screens/prompt.h"

namespace haybop {

namespace {

std::int16_t DrawNewWind() {
  return static_cast<std::int16_t>(static_cast<int>(Random(80)) - 40);
}

}  // namespace

void PlayTurn(MatchState& state) {
  DrawWind(state.Wind);
  // Puts back what last turn's prompt or a passing cow took out of the portraits.
  PutPortraits(FaceDan, FaceStan);

  // ComputerMode 0 names no farmer, so in a two-player match both are asked.
  const bool computerPlays = state.Current == state.ComputerMode;
  if (computerPlays) {
    ComputerAim(state.Current, state.ComputerAngle, state.ComputerSpeed, state.Wind,
                state.ComputerLastX, state.DanGroundY, state.StanGroundY);
    state.LaunchAngle = state.ComputerAngle;
    state.LaunchSpeed = state.ComputerSpeed;
  } else {
    PromptLaunch(state.Current, state.LaunchAngle, state.LaunchSpeed);
  }

  const FlightResult flight = FlyCow(state.Current, state.LaunchAngle, state.LaunchSpeed,
                                     state.Wind, state.DanGroundY, state.StanGroundY);
  if (computerPlays) state.ComputerLastX = flight.FinalX;

  // A crater only for a cow that came down on the screen; column 0 does not count.
  if (flight.FinalX >= 1 && flight.FinalX <= GetMaxX()) {
    GroundBlast(flight.FinalX, flight.FinalY, state.Current);
  }

  if (flight.BarnHit) {
    const ScreenPoint barn = flight.FinalX > GetMaxX() / 2
                                 ? BarnCentre(kFarmerStan, state.StanGroundY)
                                 : BarnCentre(kFarmerDan, state.DanGroundY);
    BarnBlast(barn.x, barn.y, state.Current);
    ShowScore(state.DanScore, state.StanScore, flight.FinalX, state.Current, state.PointsToWin,
              state.MatchOver);
    // A key typed during the blasts ends the wait at once; it stays unread
    // until the flush below, so F10 here is just a key.
    WaitForKey();
    if (!state.MatchOver) BuildFarms(state.DanGroundY, state.StanGroundY);
    // The terrain draws its numbers first, so a seed gives the same wind.
    state.Wind = DrawNewWind();
    state.ComputerLastX = 0;
    FlushKeyboard();
  }

  state.Current = OtherFarmer(state.Current);
}

void BeginMatch(MatchState& state) {
  OptionsMenu(state.PointsToWin, state.ComputerMode, state.FirstPlayer);
  state.Current = state.FirstPlayer;
  Randomize();
  state.MatchOver = false;
  state.DanScore = 0;
  state.StanScore = 0;
  BuildFarms(state.DanGroundY, state.StanGroundY);
  state.Wind = DrawNewWind();
  state.ComputerLastX = 0;
}

void PlayMatch() {
  MatchState state;
  BeginMatch(state);
  do {
    PlayTurn(state);
  } while (!state.MatchOver);
  ClearDevice();
}

}  // namespace haybop

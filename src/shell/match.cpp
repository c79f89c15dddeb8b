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
#include "shell/match_host.h"

namespace haybop {

namespace {

std::int16_t DrawNewWind() {
  return static_cast<std::int16_t>(static_cast<int>(Random(80)) - 40);
}

// The shot of this turn, from the seat of the farmer whose turn it is.
Shot TakeAim(MatchState& state, Seat seat) {
  if (seat == Seat::kComputer) {
    state.ComputerShot = ComputerAim(state.Current, state.ComputerShot, state.Wind,
                                     state.ComputerLastX, state.DanGroundY, state.StanGroundY);
    return state.ComputerShot;
  }
  // A player here or elsewhere: the same prompt, with the seat's keys.
  return PromptLaunch(state.Current);
}

}  // namespace

std::uint64_t MatchHost::ChooseSeed() {
  return ClockSeed();
}

Seat SeatOf(const MatchState& state, Player farmer) {
  // ComputerMode 0 names no farmer, so in a two-player match both are asked.
  if (farmer == state.ComputerMode) return Seat::kComputer;
  return farmer == kFarmerDan ? state.Seats.dan : state.Seats.stan;
}

void PlayTurn(MatchState& state) {
  DrawWind(state.Wind);
  // Puts back what last turn's prompt or a passing cow took out of the portraits.
  PutPortraits(FaceDan, FaceStan);

  const Seat seat = SeatOf(state, state.Current);
  // The shooter's keys through his prompt and his flight.
  FocusKeys(KeysOf(seat, state.Seats.host));
  state.Launch = TakeAim(state, seat);

  const FlightResult flight = FlyCow(state.Current, state.Launch.Angle, state.Launch.Speed,
                                     state.Wind, state.DanGroundY, state.StanGroundY);
  if (seat == Seat::kComputer) state.ComputerLastX = flight.FinalX;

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
    // Either farmer's key ends the wait. A key typed during the blasts ends
    // it at once; it stays unread until the flush below, so F10 here is just
    // a key.
    FocusKeys(KeysOf(SeatOf(state, kFarmerDan), state.Seats.host) |
              KeysOf(SeatOf(state, kFarmerStan), state.Seats.host));
    WaitForKey();
    if (!state.MatchOver) BuildFarms(state.DanGroundY, state.StanGroundY);
    // The terrain draws its numbers first, so a seed gives the same wind.
    state.Wind = DrawNewWind();
    state.ComputerLastX = 0;
    FlushKeyboard();
  }

  state.Current = OtherFarmer(state.Current);
}

void BeginMatch(MatchState& state, MatchHost& host) {
  state.Seats = host.Seats();
  // The options are the host's to choose.
  FocusKeys(KeysOf(state.Seats.host, state.Seats.host));
  OptionsMenu(state.PointsToWin, state.ComputerMode, state.FirstPlayer);
  state.Current = state.FirstPlayer;
  state.Seed = host.ChooseSeed();
  SeedRandom(state.Seed);
  state.MatchOver = false;
  state.DanScore = 0;
  state.StanScore = 0;
  BuildFarms(state.DanGroundY, state.StanGroundY);
  state.Wind = DrawNewWind();
  state.ComputerLastX = 0;
  host.MatchBegun(state);
}

void BeginMatch(MatchState& state) {
  MatchHost plain;
  BeginMatch(state, plain);
}

void PlayMatch(MatchHost& host) {
  MatchState state;
  BeginMatch(state, host);
  int turn = 0;
  do {
    PlayTurn(state);
    host.TurnPlayed(++turn, state, InstalledPlatform().GetScreen());
  } while (!state.MatchOver);
  ClearDevice();
}

void PlayMatch() {
  MatchHost plain;
  PlayMatch(plain);
}

}  // namespace haybop

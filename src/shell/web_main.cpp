// The game's entry in a browser page: a card until the player's first key
// or click (which lets the page make sound), then the game until it ends,
// then a card that offers another game. Every way out goes through
// Shutdown, so the page always shows one of its cards afterwards.
//
// Every run is recorded, for the ended card's "watch again" and "copy a
// link to this match"; a replay handed in (a file, a link) is watched
// instead, and the ended card says how it ended.
#include <cstdint>
#include <exception>
#include <iostream>
#include <optional>
#include <string>
#include <utility>

#include "device/host/replay_file.h"
#include "device/platform.h"
#include "device/web/web_platform.h"
#include "device/web/web_replay.h"
#include "replay/player.h"
#include "replay/recorder.h"
#include "shell/startup.h"

namespace {

std::string HowItEnded(const haybop::ReplayPlayer& player) {
  using Ending = haybop::ReplayPlayer::Ending;
  const std::uint32_t n = player.TurnsChecked();
  const std::string turns = std::to_string(n) + (n == 1 ? " turn" : " turns");
  switch (player.Result()) {
    case Ending::kDiffers:
      return player.Problem();
    case Ending::kStopped:
      return "The replay was stopped after " + turns + ", each as recorded.";
    default:
      return "The replay has ended: " + turns + ", each as recorded.";
  }
}

}  // namespace

int main() {
  auto card = haybop::WebPlatform::Card::kStart;
  for (;;) {
    haybop::WebPlatform::WaitForPlayer(card);
    card = haybop::WebPlatform::Card::kEnded;

    std::optional<haybop::ReplayPlayer> player;
    if (const std::string handed = haybop::TakeHandedReplay(); !handed.empty()) {
      haybop::ReadReplayResult read = haybop::ReadReplay(handed);
      if (!read.replay) {
        // One line and nothing else happens.
        haybop::SayOnEndedCard("This replay cannot be watched: " + read.problem);
        continue;
      }
      player.emplace(std::move(*read.replay));
    }
    haybop::ReplayRecorder recorder(HAYBOP_VERSION);
    recorder.OnTurn([](const haybop::ReplayRecorder& r) {
      haybop::KeepReplay(haybop::WriteReplay(r.Recorded()));
    });

    haybop::WebPlatform platform;
    haybop::InstallPlatform(&platform);
    haybop::MatchHost& host = player ? static_cast<haybop::MatchHost&>(*player) : recorder;
    platform.SetTap(player ? static_cast<haybop::KeyTap*>(&*player) : &recorder);
    try {
      haybop::RunGame(host);
    } catch (const haybop::ProgramExit&) {
    } catch (const std::exception& error) {
      std::cerr << "haybop: " << error.what() << std::endl;
    } catch (...) {
      std::cerr << "haybop: stopped by an unexpected error" << std::endl;
    }
    platform.Shutdown();
    platform.SetTap(nullptr);
    haybop::InstallPlatform(nullptr);
    if (player) haybop::SayOnEndedCard(HowItEnded(*player));
  }
}

// The game's entry: the command line and the remembered host settings, the
// desktop platform, then the game until it ends. The window keeps this
// thread and the game runs on one of its own; every way out goes through
// Shutdown, so the window and the audio close cleanly, and what the player
// chose for the window and the volume is saved after that.
#include <cstdio>
#include <exception>
#include <iostream>
#include <optional>
#include <string>

#include "artwork/artwork.h"
#include "device/desktop/data_folder.h"
#include "device/desktop/host_options.h"
#include "device/desktop/host_settings.h"
#include "device/desktop/process_guard.h"
#include "device/desktop/quoted.h"
#include "device/desktop/replay_store.h"
#include "device/platform.h"
#include "device/sdl/sdl_platform.h"
#include "icon/window_icon.h"
#include "replay/player.h"
#include "replay/recorder.h"
#include "shell/startup.h"

int main(int argc, char** argv) {
  // The stop signals first: from here on none of them kills the game by its
  // default action, and none after the first cuts its way out short, the
  // save of the settings included. Never given back: a signal after the
  // save must not turn the ending into a death either.
  static haybop::StopSignals& signals = *new haybop::StopSignals;
  // Before anything opens a file or a connection.
  haybop::OpenStandardStreams();
  haybop::IgnoreBrokenPipes();

  // The command line next, so help, the version and a mistake never open a window.
  const haybop::HostCommand command = haybop::ParseHostOptions(argc, argv, HAYBOP_VERSION);
  if (command.answer) return haybop::PrintAnswer(*command.answer, stdout, stderr);

  // A replay to watch is read whole before anything opens: a bad one is one
  // line, and nothing else happens.
  std::optional<haybop::ReplayPlayer> player;
  const std::optional<std::string> replays = haybop::ReplaysFolder();
  if (command.options.replay) {
    std::string path = *command.options.replay;
    if (path == "last") {
      const std::optional<std::string> newest =
          replays ? haybop::NewestReplay(*replays) : std::nullopt;
      if (!newest) {
        std::cerr << "haybop: no match recorded yet"
                  << (replays ? " in " + haybop::QuotedPath(*replays) : std::string()) << std::endl;
        return 1;
      }
      path = *newest;
    }
    haybop::LoadedReplay loaded = haybop::LoadReplayFile(path);
    if (!loaded.replay) {
      std::cerr << "haybop: " << loaded.problem << std::endl;
      return 1;
    }
    player.emplace(std::move(*loaded.replay));
  }

  // A settings file that cannot be used is only mentioned: the game starts as if it were not there.
  const std::optional<std::string> settingsPath = haybop::SettingsPath();
  haybop::LoadedSettings remembered;
  if (settingsPath) remembered = haybop::LoadHostSettings(*settingsPath);
  if (!remembered.problem.empty()) {
    std::cerr << "haybop: ignoring " << remembered.problem << std::endl;
  }
  if (!remembered.skipped.empty()) std::cerr << "haybop: " << remembered.skipped << std::endl;

  // The artwork is looked for in the current folder, then in the installed copy's.
  haybop::SetInstalledArtworkFolder(haybop::DataFolderFromBinary(HAYBOP_DATA_FROM_BINARY));

  haybop::SdlPlatform platform(haybop::ApplyHostOptions(command.options, remembered.settings));
  platform.SetWindowIcon(haybop::WindowIconPixels(), haybop::WindowIconSize());
  // A stop that came already ends the game before its window opens.
  signals.OnStop([&platform](int) { platform.Stop(); });
  haybop::InstallPlatform(&platform);

  // Every match is recorded, and kept after each whole turn, so a run left
  // by F10 or the window's closing keeps all but the turn it was in. One
  // that cannot be saved is said once and the game plays on.
  haybop::ReplayRecorder recorder(HAYBOP_VERSION);
  const std::string replayName = haybop::NewReplayFileName();
  bool saved = false;
  bool unsaved = false;
  recorder.OnTurn([&](const haybop::ReplayRecorder& r) {
    if (!replays || unsaved) return;
    if (const std::optional<std::string> problem =
            haybop::SaveReplayFile(*replays, replayName, haybop::WriteReplay(r.Recorded()))) {
      std::cerr << "haybop: " << *problem << std::endl;
      unsaved = true;
    } else if (!saved) {
      saved = true;
      haybop::KeepNewestReplays(*replays);
    }
  });
  haybop::MatchHost& host = player ? static_cast<haybop::MatchHost&>(*player) : recorder;
  platform.SetTap(player ? static_cast<haybop::KeyTap*>(&*player) : &recorder);

  int status = platform.Run([&host] {
    try {
      haybop::RunGame(host);
    } catch (const haybop::ProgramExit& exit) {
      return exit.code;
    } catch (const std::exception& error) {
      std::cerr << "haybop: " << error.what() << std::endl;
    } catch (...) {
      std::cerr << "haybop: stopped by an unexpected error" << std::endl;
    }
    return 1;
  });
  // Stop signals are still taken from here to the end, and go nowhere.
  signals.OnStop(nullptr);
  platform.Shutdown();
  platform.SetTap(nullptr);
  haybop::InstallPlatform(nullptr);
  if (player && player->Result() == haybop::ReplayPlayer::Ending::kDiffers) {
    std::cerr << "haybop: " << player->Problem() << std::endl;
    status = 1;
  }

  // Written only when something changed, so a run that chose nothing leaves
  // no file. A file that cannot be written costs the next start its window
  // and volume, not this run its ending: the game still ends as it always does.
  const haybop::HostSettings chosen = platform.CurrentSettings();
  if (settingsPath && chosen != remembered.settings) {
    if (const std::optional<std::string> problem =
            haybop::SaveHostSettings(*settingsPath, chosen, remembered.unknown)) {
      std::cerr << "haybop: " << *problem << std::endl;
    }
  }
  return status;
}

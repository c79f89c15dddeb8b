// Where the desktop keeps its replays and how: one file a run of the game
// in $XDG_DATA_HOME/haybop/replays (or ~/.local/share/haybop/replays), each
// written whole into a new file beside it and renamed into place, so a run
// that dies never leaves half a replay; the newest 50 are kept. And reading
// one back, with one line for whatever is wrong with it.
#pragma once

#include <cstddef>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>

#include "device/host/replay_file.h"

namespace haybop {

inline constexpr std::size_t kKeptReplays = 50;

// After the XDG base directory rules; nothing without an absolute home.
std::optional<std::string> ReplaysFolderFor(const char* xdgDataHome, const char* home);
// The same from this process's environment (and the password database when HOME is unset).
std::optional<std::string> ReplaysFolder();

// A run's file name: its start in UTC and the process, so names sort by age.
std::string ReplayFileName(std::time_t start, long process);
// The same for a run starting now, in this process.
std::string NewReplayFileName();

// Writes text as folder/name, making the folders it needs; the problem, if any.
std::optional<std::string> SaveReplayFile(const std::string& folder, const std::string& name,
                                          std::string_view text);
// Removes all but the newest `keep` replays of the folder (by name), never
// touching anything else in it.
void KeepNewestReplays(const std::string& folder, std::size_t keep = kKeptReplays);
// The newest replay in the folder, if there is one.
std::optional<std::string> NewestReplay(const std::string& folder);

struct LoadedReplay {
  std::optional<Replay> replay;
  std::string problem;  // one line, naming the file
};
// Reads a replay file: not a regular file, unreadable, too large (looked at
// before reading) or damaged each get their line.
LoadedReplay LoadReplayFile(const std::string& path);

}  // namespace haybop

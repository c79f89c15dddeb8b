// What the desktop host remembers between runs: full screen or a window, the
// window's size and the volume. None of it touches the game: every match
// still starts from the options menu's defaults. The settings live in one
// small text file of `key = value` lines, written whole into a temporary
// file beside it and renamed over it, so a run that dies half-way never
// leaves half a file.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "device/host/volume.h"

namespace haybop {

struct HostSettings {
  static constexpr int kDefaultVolume = Volume::kDefaultPercent;
  static constexpr int kMinWindowWidth = 320, kMinWindowHeight = 240;
  static constexpr int kMaxWindowSide = 16384;

  bool fullscreen = true;
  // 0 x 0 until a window has been seen: the platform then picks a size to fit the desktop.
  int windowWidth = 0, windowHeight = 0;
  int volume = kDefaultVolume;  // 0 to 100
  bool muted = false;

  friend bool operator==(const HostSettings&, const HostSettings&) = default;
};

// A volume as the file and the command line spell it: a whole number from 0
// to 100, digits only.
std::optional<int> ParseVolume(std::string_view text);

// The settings file's text for these settings.
std::string FormatHostSettings(const HostSettings& settings);

// Settings read from a file's text, or what is wrong with it ("line 3:
// volume must be ..."). Keys left out keep their defaults. A key this
// version does not know (a later version's, say) costs only its own line.
struct ParsedSettings {
  HostSettings settings;
  std::string problem;   // empty when the text is good
  std::string skipped;   // the first line skipped ("line 3: unknown key 'colour'"), or empty
  int skippedLines = 0;  // how many were
  std::string unknown;   // those lines, each as it was and ending in a newline
  int keyLines = 0;      // lines of the keys this version knows
};
ParsedSettings ParseHostSettings(std::string_view text);

// Where the settings file lives, after the XDG base directory rules:
// $XDG_CONFIG_HOME/haybop/settings.conf, or ~/.config/haybop/settings.conf
// when XDG_CONFIG_HOME is unset, empty or not an absolute path. Nothing when
// there is no absolute home either.
std::optional<std::string> SettingsPathFor(const char* xdgConfigHome, const char* home);
// The same from this process's environment (and the password database when HOME is unset).
std::optional<std::string> SettingsPath();

// The largest settings file that is read; anything bigger is not ours.
constexpr std::size_t kMaxSettingsBytes = 4096;

struct LoadedSettings {
  HostSettings settings;  // the defaults unless the file was there and good
  bool found = false;     // a good file was read
  std::string problem;    // why the file was ignored ("'PATH': ..."); empty when it was not
  std::string skipped;    // the lines of a good file that were not ("'PATH': skipping line 3: ...")
  std::string unknown;    // those lines, for the save to keep
};
// Reads the file at path; a missing file is no problem, anything else that
// keeps it from being used is reported in problem and leaves the defaults.
// Paths in the messages are quoted.
LoadedSettings LoadHostSettings(const std::string& path);

// Writes the settings to path through a new file (O_EXCL, mode 0600) made
// in the folder it is then renamed in, creating the folders that are
// missing (mode 0700). A path that is a symbolic link (a dotfile manager's)
// is written where it leads only when that is a regular file of this user
// that reads as a settings file; a link to anything else is refused and
// left, with its target, as it is. A save left half-done by a killed run
// is cleared away by the next. The lines of keys this version does not
// know (a later version's) that the file had are given in unknown and kept
// after ours, where the file stays within its size. Returns what went
// wrong, in one line, or nothing; no new file stays behind.
std::optional<std::string> SaveHostSettings(const std::string& path, const HostSettings& settings,
                                            std::string_view unknown = {});

}  // namespace haybop

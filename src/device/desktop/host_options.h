// The desktop host's command line: how the window starts and how loud the
// speaker is. The game itself takes no part in it; these only set up the
// platform around it, and win over the remembered settings.
#pragma once

#include <cstdio>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "device/desktop/host_settings.h"

namespace haybop {

// What the command line asked for; whatever it leaves unset comes from the
// remembered settings.
struct HostOptions {
  std::optional<bool> fullscreen;                    // --fullscreen or --window, the last one given
  std::optional<int> volume;                         // --volume N
  std::optional<bool> muted;                         // --mute, or off by --volume without --mute
  std::optional<std::string> replay = std::nullopt;  // --replay FILE, or "last"

  friend bool operator==(const HostOptions&, const HostOptions&) = default;
};

// The program's whole answer when it does not start the game: the text to
// print (ending in a newline), where, and the exit status.
struct HostAnswer {
  enum class Stream { kStandardOutput, kStandardError };
  Stream stream = Stream::kStandardOutput;
  std::string text;
  int status = 0;
};

struct HostCommand {
  HostOptions options;
  std::optional<HostAnswer> answer;  // set for --help, --version and every mistake
};

// The arguments after the program's name, read left to right: the first of
// --help, --version and a mistake answers, and what follows it is not read.
HostCommand ParseHostOptions(std::span<const std::string_view> args, std::string_view version);
HostCommand ParseHostOptions(int argc, const char* const* argv, std::string_view version);

// Prints the answer on out or err, as it says, and gives the status to end
// with. Help or a version that could not be written whole (standard output
// on a full disk, say) is no answer: one line on err says so, where it can,
// and the status is 1.
int PrintAnswer(const HostAnswer& answer, std::FILE* out, std::FILE* err);

// The settings the platform starts with: the remembered ones, with what the
// command line says in their place.
HostSettings ApplyHostOptions(const HostOptions& options, HostSettings settings);

}  // namespace haybop

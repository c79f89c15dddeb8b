/*
 * Turns the command line into either an answer to print, with its exit status, or a set of options
 * to start with. Options stay unset unless given, which lets ApplyHostOptions lay them over the
 * settings and leave the rest alone. PrintAnswer writes the answer and gives the status to exit
 * with.
 */
#include "device/desktop/host_options.h"

#include <cerrno>
#include <cstring>
#include <vector>

#include "device/desktop/quoted.h"

namespace haybop {

namespace {

// Fixed text, tied to the parser by nothing but care: a changed option or range must be changed
// here too.
constexpr std::string_view kUsage =
    "Usage: haybop [OPTION]...\n"
    "Two farmers, two catapults and a herd of exploding cows, for one keyboard.\n"
    "\n"
    "  --fullscreen    start full screen\n"
    "  --window        start in a window\n"
    "  --volume N      play the sound at volume N, 0 to 100, unmuted unless --mute\n"
    "                  is given too (--volume=N alike)\n"
    "  --mute          start with the sound muted, whatever --volume says\n"
    "  --replay FILE   watch a recorded match (--replay last: the newest); Space\n"
    "                  pauses, F plays faster, Escape stops\n"
    "  -h, --help      show this help and exit\n"
    "  --version       show the version and exit\n"
    "\n"
    "Alt+Enter switches between full screen and a window while playing;\n"
    "Ctrl+Minus and Ctrl+Plus turn the volume down and up, Ctrl+0 mutes it.\n"
    "The window or full screen, the window's size and the volume are remembered\n"
    "in $XDG_CONFIG_HOME/haybop/settings.conf (~/.config/haybop/settings.conf\n"
    "without it); the options above win over what is remembered. The last 50\n"
    "matches are kept in $XDG_DATA_HOME/haybop/replays (~/.local/share/haybop/replays).\n";

HostCommand Answer(HostAnswer::Stream stream, std::string text, int status) {
  HostCommand command;
  command.answer = HostAnswer{stream, std::move(text), status};
  return command;
}

// Mistakes go to standard error with status 2, which keeps them apart from the 1 of a failed
// write.
HostCommand Mistake(const std::string& what) {
  return Answer(HostAnswer::Stream::kStandardError, "haybop: " + what + " (try --help)\n", 2);
}

}  // namespace

// Reads from left to right, and the first mistake, help or version ends it: "--help --bogus"
// prints the help, "--bogus --help" is a mistake. Where an option is repeated, the last one
// counts.
HostCommand ParseHostOptions(std::span<const std::string_view> args, std::string_view version) {
  HostCommand command;
  bool mute = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    // An empty argument and a lone "-" end here as well.
    if (arg.size() < 2 || arg.front() != '-') return Mistake("unexpected argument " + Quoted(arg));
    const std::size_t equals = arg.find('=');
    // "--volume=30" gives the name "--volume"; without an equals sign the position is npos and the
    // name is the whole argument.
    const std::string_view name = arg.substr(0, equals);
    const bool hasValue = equals != std::string_view::npos;
    const bool takesValue = name == "--volume" || name == "--replay";
    const bool help = name == "--help" || name == "-h";
    const bool flag = name == "--window" || name == "--fullscreen" || name == "--mute" || help ||
                      name == "--version";
    if (!flag && !takesValue) return Mistake("unknown option " + Quoted(name));
    if (flag && hasValue) return Mistake("option " + Quoted(name) + " takes no value");
    if (help) return Answer(HostAnswer::Stream::kStandardOutput, std::string(kUsage), 0);
    if (name == "--version") {
      return Answer(HostAnswer::Stream::kStandardOutput, "haybop " + std::string(version) + "\n",
                    0);
    }
    if (name == "--window" || name == "--fullscreen") {
      command.options.fullscreen = name == "--fullscreen";
    } else if (name == "--mute") {
      // Only noted here and settled after the loop, so the order of --mute and --volume makes no
      // difference.
      mute = true;
    } else if (name == "--replay") {
      // The value follows the equals sign or is the next argument, taken as it stands even with a
      // leading dash; ++i keeps the loop from reading it again as an option. With nothing left it
      // is empty and refused, just like "--replay=".
      const std::string_view value =
          hasValue ? arg.substr(equals + 1) : (i + 1 < args.size() ? args[++i] : "");
      if (value.empty()) return Mistake("option '--replay' needs a file, or last");
      command.options.replay = std::string(value);
    } else {
      const std::string_view value =
          hasValue ? arg.substr(equals + 1) : (i + 1 < args.size() ? args[++i] : "");
      if (value.empty()) return Mistake("option '--volume' needs a value from 0 to 100");
      const std::optional<int> volume = ParseVolume(value);
      if (!volume) return Mistake("option '--volume' takes 0 to 100, not " + Quoted(value));
      // Stored as an optional, so volume 0 still counts as given.
      command.options.volume = volume;
    }
  }
  // A volume asked for is meant to be heard, unless --mute says otherwise.
  if (mute) {
    command.options.muted = true;
  } else if (command.options.volume) {
    // With neither option, muted stays unset and the settings decide.
    command.options.muted = false;
  }
  return command;
}

HostCommand ParseHostOptions(int argc, const char* const* argv, std::string_view version) {
  std::vector<std::string_view> args;
  // Starts at 1 to skip the program's name. The views point into argv, while the replay name kept
  // in the result is a copy.
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  return ParseHostOptions(args, version);
}

int PrintAnswer(const HostAnswer& answer, std::FILE* out, std::FILE* err) {
  const bool toOutput = answer.stream == HostAnswer::Stream::kStandardOutput;
  std::FILE* stream = toOutput ? out : err;
  // Cleared so that an older error is not reported as the cause.
  errno = 0;
  // The flush belongs to the test: fwrite may only fill the buffer, and a full disk then shows up
  // at fflush.
  const bool whole =
      std::fwrite(answer.text.data(), 1, answer.text.size(), stream) == answer.text.size() &&
      std::fflush(stream) == 0;
  // A failed write to the error stream has nowhere to be reported, so the answer's own status
  // stands.
  if (whole || !toOutput) return answer.status;
  const int error = errno;
  std::fprintf(err, "haybop: cannot write to standard output (%s)\n",
               error != 0 ? std::strerror(error) : "write error");
  std::fflush(err);
  return 1;
}

HostSettings ApplyHostOptions(const HostOptions& options, HostSettings settings) {
  if (options.fullscreen) settings.fullscreen = *options.fullscreen;
  if (options.volume) settings.volume = *options.volume;
  if (options.muted) settings.muted = *options.muted;
  return settings;
}

}  // namespace haybop

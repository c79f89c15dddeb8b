// Arbitrary settings files and command lines: no crash, and whatever is
// taken comes back the same when written out and read again. The input is
// the settings file's text; split at its NUL bytes it is also a command line.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "device/desktop/host_options.h"
#include "device/desktop/host_settings.h"

namespace {

bool InRange(const haybop::HostSettings& s) {
  const bool noWindow = s.windowWidth == 0 && s.windowHeight == 0;
  const bool window = s.windowWidth >= haybop::HostSettings::kMinWindowWidth &&
                      s.windowWidth <= haybop::HostSettings::kMaxWindowSide &&
                      s.windowHeight >= haybop::HostSettings::kMinWindowHeight &&
                      s.windowHeight <= haybop::HostSettings::kMaxWindowSide;
  return (noWindow || window) && s.volume >= 0 && s.volume <= 100;
}

// Nothing that would upset a terminal.
bool Printable(std::string_view text) {
  for (const char c : text) {
    if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7F) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  const haybop::ParsedSettings parsed = haybop::ParseHostSettings(text);
  if (parsed.problem.empty()) {
    if (!InRange(parsed.settings) || !Printable(parsed.skipped)) std::abort();
    if ((parsed.skippedLines == 0) != parsed.skipped.empty()) std::abort();
    const haybop::ParsedSettings again =
        haybop::ParseHostSettings(haybop::FormatHostSettings(parsed.settings));
    if (!again.problem.empty() || !(again.settings == parsed.settings)) std::abort();
    // The lines a save keeps read back as the same lines, beside the same settings.
    const haybop::ParsedSettings kept =
        haybop::ParseHostSettings(haybop::FormatHostSettings(parsed.settings) + parsed.unknown);
    if (!kept.problem.empty() || !(kept.settings == parsed.settings) ||
        kept.unknown != parsed.unknown || kept.skippedLines != parsed.skippedLines) {
      std::abort();
    }
  } else if (!(parsed.settings == haybop::HostSettings{}) || !Printable(parsed.problem)) {
    std::abort();  // nothing of a damaged file is taken, and its problem is one clean line
  }

  std::vector<std::string_view> args;
  for (std::size_t start = 0; start <= text.size();) {
    const std::size_t end = std::min(text.find('\0', start), text.size());
    args.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  const haybop::HostCommand command = haybop::ParseHostOptions(args, "1.0");
  if (command.answer && command.answer->status == 2) {
    const std::string& line = command.answer->text;
    if (!line.ends_with(" (try --help)\n") || !Printable(line.substr(0, line.size() - 1))) {
      std::abort();
    }
  } else if (command.answer) {
    if (command.answer->status != 0 || command.answer->text.empty()) std::abort();
  } else if (command.options.volume &&
             (*command.options.volume < 0 || *command.options.volume > 100)) {
    std::abort();
  }
  return 0;
}

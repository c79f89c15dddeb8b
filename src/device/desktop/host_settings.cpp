#include "device/desktop/host_settings.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "device/desktop/quoted.h"

namespace haybop {

namespace {

constexpr std::string_view kComment =
    "# Haybop's window and volume, kept between runs; the game itself keeps nothing.\n";

std::string_view Trim(std::string_view text) {
  const auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
  while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
  return text;
}

std::optional<int> ParseWhole(std::string_view text, int low, int high) {
  if (text.empty() || text.size() > 9) return std::nullopt;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
  }
  int value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  if (value < low || value > high) return std::nullopt;
  return value;
}

std::optional<bool> ParseYesNo(std::string_view text) {
  if (text == "yes") return true;
  if (text == "no") return false;
  return std::nullopt;
}

std::string ErrnoText(int error) {
  return std::strerror(error);
}

std::string CannotRead(const std::string& path, int error) {
  return path + ": cannot read it (" + ErrnoText(error) + ")";
}

// Creates each missing folder of an absolute path, mode 0700.
std::optional<std::string> MakeFolders(const std::string& folder) {
  for (std::size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
    const std::string prefix = folder.substr(0, slash);
    if (mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST) {
      const int error = errno;
      return "cannot create the folder " + prefix + ": " + ErrnoText(error);
    }
    if (slash == std::string::npos) return std::nullopt;
  }
}

bool WriteAll(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t written = write(fd, text.data(), text.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    text.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

}  // namespace

std::optional<int> ParseVolume(std::string_view text) {
  return ParseWhole(text, 0, 100);
}

std::string FormatHostSettings(const HostSettings& settings) {
  std::string text(kComment);
  text += "fullscreen = ";
  text += settings.fullscreen ? "yes\n" : "no\n";
  if (settings.windowWidth > 0 && settings.windowHeight > 0) {
    text += "window = " + std::to_string(settings.windowWidth) + "x" +
            std::to_string(settings.windowHeight) + "\n";
  }
  text += "volume = " + std::to_string(settings.volume) + "\n";
  text += "muted = ";
  text += settings.muted ? "yes\n" : "no\n";
  return text;
}

ParsedSettings ParseHostSettings(std::string_view text) {
  ParsedSettings parsed;
  HostSettings& s = parsed.settings;
  enum Key { kFullscreen, kWindow, kVolume, kMuted, kKeys };
  constexpr std::array<std::string_view, kKeys> kNames = {"fullscreen", "window", "volume",
                                                          "muted"};
  std::array<bool, kKeys> seen{};
  int number = 0;
  const auto fail = [&parsed, &number](const std::string& what) {
    parsed.settings = HostSettings{};
    parsed.problem = "line " + std::to_string(number) + ": " + what;
    return parsed;
  };
  while (!text.empty()) {
    ++number;
    const std::size_t end = text.find('\n');
    const std::string_view line = Trim(text.substr(0, end));
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (line.empty() || line.front() == '#') continue;
    const std::size_t equals = line.find('=');
    const std::string_view name = Trim(line.substr(0, equals));
    if (equals == std::string_view::npos || name.empty()) {
      return fail("expected 'key = value', not " + Quoted(line));
    }
    const std::string_view value = Trim(line.substr(equals + 1));
    int key = 0;
    while (key < kKeys && kNames[key] != name) ++key;
    if (key == kKeys) return fail("unknown key " + Quoted(name));
    if (seen[key]) return fail(std::string(name) + " is given twice");
    seen[key] = true;
    switch (key) {
      case kFullscreen:
      case kMuted: {
        const std::optional<bool> yes = ParseYesNo(value);
        if (!yes) return fail(std::string(name) + " must be yes or no, not " + Quoted(value));
        (key == kFullscreen ? s.fullscreen : s.muted) = *yes;
        break;
      }
      case kWindow: {
        const std::size_t x = value.find('x');
        const std::optional<int> width =
            x == std::string_view::npos
                ? std::nullopt
                : ParseWhole(value.substr(0, x), HostSettings::kMinWindowWidth,
                             HostSettings::kMaxWindowSide);
        const std::optional<int> height =
            width ? ParseWhole(value.substr(x + 1), HostSettings::kMinWindowHeight,
                               HostSettings::kMaxWindowSide)
                  : std::nullopt;
        if (!height) {
          return fail("window must be WIDTHxHEIGHT from " +
                      std::to_string(HostSettings::kMinWindowWidth) + "x" +
                      std::to_string(HostSettings::kMinWindowHeight) + " to " +
                      std::to_string(HostSettings::kMaxWindowSide) + "x" +
                      std::to_string(HostSettings::kMaxWindowSide) + ", not " + Quoted(value));
        }
        s.windowWidth = *width;
        s.windowHeight = *height;
        break;
      }
      case kVolume: {
        const std::optional<int> volume = ParseVolume(value);
        if (!volume)
          return fail("volume must be a whole number from 0 to 100, not " + Quoted(value));
        s.volume = *volume;
        break;
      }
    }
  }
  return parsed;
}

std::optional<std::string> SettingsPathFor(const char* xdgConfigHome, const char* home) {
  const auto under = [](std::string base, std::string_view tail) {
    while (base.size() > 1 && base.back() == '/') base.pop_back();
    if (base == "/") base.clear();
    return base.append(tail);
  };
  if (xdgConfigHome != nullptr && xdgConfigHome[0] == '/') {
    return under(xdgConfigHome, "/haybop/settings.conf");
  }
  if (home != nullptr && home[0] == '/') return under(home, "/.config/haybop/settings.conf");
  return std::nullopt;
}

std::optional<std::string> SettingsPath() {
  const char* home = std::getenv("HOME");
  std::string fromPasswd;
  if (home == nullptr || home[0] == '\0') {
    // Some service managers start programs without HOME.
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 &&
        found != nullptr && found->pw_dir != nullptr) {
      fromPasswd = found->pw_dir;
      home = fromPasswd.c_str();
    }
  }
  return SettingsPathFor(std::getenv("XDG_CONFIG_HOME"), home);
}

LoadedSettings LoadHostSettings(const std::string& path) {
  LoadedSettings loaded;
  // Without blocking: a FIFO put in the file's place must not hold the game up.
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    if (errno != ENOENT) loaded.problem = CannotRead(path, errno);
    return loaded;
  }
  std::string text;
  struct stat status {};
  if (fstat(fd, &status) != 0) {
    loaded.problem = CannotRead(path, errno);
  } else if (!S_ISREG(status.st_mode)) {
    loaded.problem = path + ": not a regular file";
  } else {
    // One byte more than the limit tells a file that is too large, even one still growing.
    text.resize(kMaxSettingsBytes + 1);
    std::size_t got = 0;
    while (got < text.size()) {
      const ssize_t n = read(fd, text.data() + got, text.size() - got);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        loaded.problem = CannotRead(path, errno);
        break;
      }
      if (n == 0) break;
      got += static_cast<std::size_t>(n);
    }
    text.resize(got);
    if (loaded.problem.empty() && got > kMaxSettingsBytes) {
      loaded.problem = path + ": larger than " + std::to_string(kMaxSettingsBytes) +
                       " bytes, not a settings file";
    }
  }
  close(fd);
  if (!loaded.problem.empty()) return loaded;
  ParsedSettings parsed = ParseHostSettings(text);
  if (!parsed.problem.empty()) {
    loaded.problem = path + ": " + parsed.problem;
    return loaded;
  }
  loaded.settings = parsed.settings;
  loaded.found = true;
  return loaded;
}

std::optional<std::string> SaveHostSettings(const std::string& path, const HostSettings& settings) {
  // A settings file that is a link (to a folder of dotfiles, say) is written
  // where it points, so the link stays.
  std::string target = path;
  if (char* real = realpath(path.c_str(), nullptr); real != nullptr) {
    target = real;
    std::free(real);
  }
  const std::size_t slash = target.rfind('/');
  if (slash == std::string::npos || slash == 0) return "cannot save the settings in " + target;
  const std::string folder = target.substr(0, slash);
  if (std::optional<std::string> problem = MakeFolders(folder)) return problem;

  std::string temporary = target + ".XXXXXX";
  const int fd = mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) {
    const int error = errno;
    return "cannot save the settings in " + folder + ": " + ErrnoText(error);
  }
  const std::string text = FormatHostSettings(settings);
  int error = 0;
  if (!WriteAll(fd, text) || fsync(fd) != 0) error = errno;
  if (close(fd) != 0 && error == 0) error = errno;
  if (error == 0 && rename(temporary.c_str(), target.c_str()) != 0) error = errno;
  if (error != 0) {
    unlink(temporary.c_str());
    return "cannot save the settings in " + target + ": " + ErrnoText(error);
  }
  return std::nullopt;
}

}  // namespace haybop

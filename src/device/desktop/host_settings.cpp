#include "device/desktop/host_settings.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "device/desktop/quoted.h"
#include "device/desktop/user_folders.h"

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
  return QuotedPath(path) + ": cannot read it (" + ErrnoText(error) + ")";
}

// Creates each missing folder of an absolute path, mode 0700.
std::optional<std::string> MakeFolders(const std::string& folder) {
  for (std::size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
    const std::string prefix = folder.substr(0, slash);
    if (mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST) {
      const int error = errno;
      return "cannot create the folder " + QuotedPath(prefix) + ": " + ErrnoText(error);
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
    parsed = ParsedSettings{};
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
    if (key == kKeys) {
      if (parsed.skippedLines++ == 0) {
        parsed.skipped = "line " + std::to_string(number) + ": unknown key " + Quoted(name);
      }
      parsed.unknown.append(line).push_back('\n');
      continue;
    }
    ++parsed.keyLines;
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
  return UserFolderFor(xdgConfigHome, home, "/.config", "/haybop/settings.conf");
}

std::optional<std::string> SettingsPath() {
  const std::string home = HomeFolder();
  return SettingsPathFor(std::getenv("XDG_CONFIG_HOME"), home.c_str());
}

namespace {

// A settings file's text from an open descriptor, or why it is not one
// ("not a regular file", "cannot read it (...)", "larger than ...").
struct FileText {
  std::string text;
  std::string problem;
  struct stat status {};
};

FileText ReadSettingsText(int fd) {
  FileText file;
  if (fstat(fd, &file.status) != 0) {
    file.problem = "cannot read it (" + ErrnoText(errno) + ")";
    return file;
  }
  if (!S_ISREG(file.status.st_mode)) {
    file.problem = "not a regular file";
    return file;
  }
  // One byte more than the limit tells a file that is too large, even one still growing.
  file.text.resize(kMaxSettingsBytes + 1);
  std::size_t got = 0;
  while (got < file.text.size()) {
    const ssize_t n = read(fd, file.text.data() + got, file.text.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      file.problem = "cannot read it (" + ErrnoText(errno) + ")";
      break;
    }
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  file.text.resize(got);
  if (file.problem.empty() && got > kMaxSettingsBytes) {
    file.problem =
        "larger than " + std::to_string(kMaxSettingsBytes) + " bytes, not a settings file";
  }
  return file;
}

// The new file's name beside name: a save that a killed run left half-done
// is known by it.
constexpr std::string_view kSaving = ".saving-";
constexpr std::size_t kSavingTail = 6;

std::string SavingName(const std::string& name, unsigned attempt) {
  std::uint64_t bits = 0;
  if (getrandom(&bits, sizeof bits, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof bits)) {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    bits = static_cast<std::uint64_t>(now.tv_nsec) ^ (static_cast<std::uint64_t>(getpid()) << 32);
  }
  bits += attempt;
  constexpr std::string_view kLetters =
      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  std::string saving = name + std::string(kSaving);
  for (std::size_t i = 0; i < kSavingTail; ++i) {
    saving += kLetters[bits % kLetters.size()];
    bits /= kLetters.size();
  }
  return saving;
}

// One clearing at a time in a folder: a save takes the folder's lock before
// it clears what killed runs left. Nobody else is kept waiting long: a lock
// held past a second is left to its holder, and the save goes on without
// clearing up. A new file is known as live, whoever holds the folder, by the
// lock its maker keeps on it from just after making it until it is renamed;
// a killed run's lock went with the process.
bool LockFolder(int folder) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    if (flock(folder, LOCK_EX | LOCK_NB) == 0) return true;
    if (errno != EWOULDBLOCK && errno != EINTR) return false;
    const timespec pause{0, 10'000'000};
    nanosleep(&pause, nullptr);
  }
  return false;
}

void ClearLeftovers(int folder, const std::string& name) {
  const int listing = openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (listing < 0) return;
  DIR* entries = fdopendir(listing);
  if (entries == nullptr) {
    close(listing);
    return;
  }
  const std::string prefix = name + std::string(kSaving);
  while (const dirent* entry = readdir(entries)) {
    const std::string_view found = entry->d_name;
    if (!found.starts_with(prefix) || found.size() != prefix.size() + kSavingTail) continue;
    struct stat status {};
    if (fstatat(listing, entry->d_name, &status, AT_SYMLINK_NOFOLLOW) != 0 ||
        !S_ISREG(status.st_mode) || status.st_uid != geteuid()) {
      continue;
    }
    const int fd =
        openat(listing, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) continue;
    // Held, it is another save's file still being written. Unheld, and
    // still the entry that was looked at, nobody can take it up while it
    // is removed: its maker checks the name after locking it.
    struct stat held {};
    if (flock(fd, LOCK_EX | LOCK_NB) == 0 && fstat(fd, &held) == 0 &&
        held.st_dev == status.st_dev && held.st_ino == status.st_ino) {
      unlinkat(listing, entry->d_name, 0);
    }
    close(fd);
  }
  closedir(entries);
}

// Makes the new file beside name and locks it as live. A clearing save
// that took it up between its making and its locking has removed it by the
// time the lock is had: then another name is tried.
int MakeSavingFile(int dir, const std::string& name, std::string& saving) {
  for (unsigned attempt = 0; attempt < 100; ++attempt) {
    saving = SavingName(name, attempt);
    const int fd =
        openat(dir, saving.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return -1;
    }
    int locked = 0;
    while ((locked = flock(fd, LOCK_EX)) != 0 && errno == EINTR) {
    }
    struct stat made {};
    struct stat named {};
    if (locked != 0 || fstat(fd, &made) != 0) {
      const int error = errno;
      unlinkat(dir, saving.c_str(), 0);
      close(fd);
      errno = error;
      return -1;
    }
    if (fstatat(dir, saving.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
        named.st_dev == made.st_dev && named.st_ino == made.st_ino) {
      return fd;
    }
    close(fd);
  }
  errno = EEXIST;
  return -1;
}

// Why the file a link leads to is not to be written through ("a folder"),
// or nothing; status is then the file's, as checked.
std::optional<std::string> NotOurs(const std::string& target, struct stat& status) {
  // Looked at before it is opened: opening a device can do things.
  if (lstat(target.c_str(), &status) != 0) return "which cannot be read (" + ErrnoText(errno) + ")";
  if (S_ISDIR(status.st_mode)) return "a folder";
  if (!S_ISREG(status.st_mode)) return "not a regular file";
  if (status.st_uid != geteuid()) return "another user's file";
  const int fd = open(target.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return "which cannot be read (" + ErrnoText(errno) + ")";
  const FileText file = ReadSettingsText(fd);
  close(fd);
  if (file.status.st_dev != status.st_dev || file.status.st_ino != status.st_ino) {
    return "which changed while it was read";
  }
  // Without a line of ours (an empty file, say) it is nobody's settings file.
  if (!file.problem.empty()) return "which is not a settings file";
  const ParsedSettings parsed = ParseHostSettings(file.text);
  if (!parsed.problem.empty() || parsed.keyLines == 0) return "which is not a settings file";
  return std::nullopt;
}

std::string CannotSave(const std::string& path, int error) {
  return "cannot save the settings in " + QuotedPath(path) + ": " + ErrnoText(error);
}

// Writes text as name in folder through a new file beside it. With
// expected, the entry replaced must still be that file when the new one
// takes its place.
std::optional<std::string> WriteInFolder(const std::string& folder, const std::string& name,
                                         const struct stat* expected, std::string_view text) {
  const std::string path = folder + "/" + name;
  const int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return CannotSave(path, errno);
  if (LockFolder(dir)) ClearLeftovers(dir, name);

  std::string saving;
  const int fd = MakeSavingFile(dir, name, saving);
  if (fd < 0) {
    const int error = errno;
    close(dir);
    return CannotSave(path, error);
  }
  int error = 0;
  if (!WriteAll(fd, text) || fsync(fd) != 0) error = errno;
  std::optional<std::string> problem;
  if (error == 0 && expected != nullptr) {
    struct stat now {};
    if (fstatat(dir, name.c_str(), &now, AT_SYMLINK_NOFOLLOW) != 0 ||
        now.st_dev != expected->st_dev || now.st_ino != expected->st_ino) {
      problem = "not saving the settings: " + QuotedPath(path) + " changed while they were saved";
    }
  }
  if (error == 0 && !problem && renameat(dir, saving.c_str(), dir, name.c_str()) != 0)
    error = errno;
  if (error != 0) problem = CannotSave(path, error);
  if (problem) unlinkat(dir, saving.c_str(), 0);
  // Open, and so locked, until it is renamed or gone; fsync has already
  // answered for what was written.
  close(fd);
  close(dir);  // and with it the lock
  return problem;
}

}  // namespace

LoadedSettings LoadHostSettings(const std::string& path) {
  LoadedSettings loaded;
  // Without blocking: a FIFO put in the file's place must not hold the game up.
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    if (errno != ENOENT) loaded.problem = CannotRead(path, errno);
    return loaded;
  }
  const FileText file = ReadSettingsText(fd);
  close(fd);
  if (!file.problem.empty()) {
    loaded.problem = QuotedPath(path) + ": " + file.problem;
    return loaded;
  }
  ParsedSettings parsed = ParseHostSettings(file.text);
  if (!parsed.problem.empty()) {
    loaded.problem = QuotedPath(path) + ": " + parsed.problem;
    return loaded;
  }
  if (parsed.skippedLines > 0) {
    loaded.skipped = QuotedPath(path) + ": skipping " + parsed.skipped;
    if (parsed.skippedLines > 1) {
      loaded.skipped += " (and " + std::to_string(parsed.skippedLines - 1) + " more unknown " +
                        (parsed.skippedLines == 2 ? "key)" : "keys)");
    }
  }
  loaded.unknown = parsed.unknown;
  loaded.settings = parsed.settings;
  loaded.found = true;
  return loaded;
}

std::optional<std::string> SaveHostSettings(const std::string& path, const HostSettings& settings,
                                            std::string_view unknown) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos || slash == 0 || slash + 1 == path.size()) {
    return "cannot save the settings in " + QuotedPath(path);
  }
  std::string folder = path.substr(0, slash);
  std::string name = path.substr(slash + 1);
  if (std::optional<std::string> problem = MakeFolders(folder)) return problem;

  struct stat status {};
  const struct stat* expected = nullptr;
  if (lstat(path.c_str(), &status) != 0) {
    if (errno != ENOENT) return CannotSave(path, errno);
  } else if (S_ISLNK(status.st_mode)) {
    // A dotfile manager's link to the player's own settings file is
    // followed; a link to anything else (a system file, another user's, a
    // device) would make the game overwrite it, so the link stays unused.
    const auto refuse = [&path](const std::string& why) {
      return "not saving the settings: " + QuotedPath(path) + " is a link " + why +
             "; it is left as it is";
    };
    char* real = realpath(path.c_str(), nullptr);
    if (real == nullptr) return refuse("to nothing that can be reached (" + ErrnoText(errno) + ")");
    const std::string target = real;
    std::free(real);
    if (std::optional<std::string> why = NotOurs(target, status)) {
      return refuse("to " + QuotedPath(target) + ", " + *why);
    }
    const std::size_t targetSlash = target.rfind('/');
    folder = targetSlash == 0 ? "/" : target.substr(0, targetSlash);
    name = target.substr(targetSlash + 1);
    expected = &status;
  } else if (!S_ISREG(status.st_mode)) {
    return "not saving the settings: " + QuotedPath(path) +
           " is not a regular file; it is left as it is";
  }
  std::string text = FormatHostSettings(settings);
  // A later version's lines, kept for it; never so many that the file
  // would no longer be read.
  if (text.size() + unknown.size() <= kMaxSettingsBytes) text += unknown;
  return WriteInFolder(folder, name, expected, text);
}

}  // namespace haybop

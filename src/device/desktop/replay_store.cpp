/*
 * Saves, lists, trims and loads replay files through POSIX calls. A save goes to a hidden file in
 * the same folder, is synced and then renamed to its final name. Trimming and finding the newest
 * share one listing sorted by name, which passes over hidden files and takes a folder it cannot
 * open as empty. Saving and loading report a failure as text that carries the quoted path.
 */
#include "device/desktop/replay_store.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "device/desktop/quoted.h"
#include "device/desktop/user_folders.h"

namespace haybop {

namespace {

constexpr std::string_view kSuffix = ".replay";

std::string Why(int error) {
  return std::strerror(error);
}

bool WriteAll(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t written = write(fd, text.data(), text.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    // A write may take only part: of 10 bytes with 4 written, the last 6 go round again.
    text.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

// The names of the folder's replays, oldest first.
std::vector<std::string> ReplayNames(const std::string& folder) {
  std::vector<std::string> names;
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) return names;
  while (const dirent* entry = readdir(dir)) {
    const std::string_view name = entry->d_name;
    // The name needs something before the suffix, and a leading dot rules out a save still in
    // progress.
    if (name.size() > kSuffix.size() && name.ends_with(kSuffix) && name[0] != '.') {
      struct stat st {};
      // Only files of our own: a link or a folder of that name is left alone.
      if (fstatat(dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 &&
          S_ISREG(st.st_mode)) {
        names.emplace_back(name);
      }
    }
  }
  closedir(dir);
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace

std::optional<std::string> ReplaysFolderFor(const char* xdgDataHome, const char* home) {
  return UserFolderFor(xdgDataHome, home, "/.local/share", "/haybop/replays");
}

std::optional<std::string> ReplaysFolder() {
  const std::string home = HomeFolder();
  return ReplaysFolderFor(std::getenv("XDG_DATA_HOME"), home.c_str());
}

std::string ReplayFileName(std::time_t start, long process) {
  std::tm utc{};
  gmtime_r(&start, &utc);
  std::array<char, 64> name{};
  // Zero-padded fields from year down to second make text order time order: start 0 in process 42
  // gives 19700101-000000-42.replay.
  std::snprintf(name.data(), name.size(), "%04d%02d%02d-%02d%02d%02d-%ld.replay",
                utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min,
                utc.tm_sec, process);
  return name.data();
}

std::string NewReplayFileName() {
  return ReplayFileName(std::time(nullptr), static_cast<long>(getpid()));
}

std::optional<std::string> SaveReplayFile(const std::string& folder, const std::string& name,
                                          std::string_view text) {
  const std::string path = folder + "/" + name;
  const auto cannot = [&path](int error) {
    return "cannot save the replay " + QuotedPath(path) + ": " + Why(error);
  };
  // Makes each parent in turn, then the folder itself: /a/b gives /a, then /a/b once no slash is
  // left. Searching from 1 skips the root's slash, and a folder already there is no error.
  for (std::size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
    const std::string prefix = folder.substr(0, slash);
    if (mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST) return cannot(errno);
    if (slash == std::string::npos) break;
  }
  // In the same folder, so the rename stays within one filesystem and replaces the name in one
  // step.
  const std::string saving = folder + "/." + name + ".saving";
  const int fd = open(saving.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return cannot(errno);
  int error = 0;
  // Synced before the rename, so the final name is not given to data still on its way to the disk.
  if (!WriteAll(fd, text) || fsync(fd) != 0) error = errno;
  // Closing can report a late write error too, but the first error is the one kept.
  if (close(fd) != 0 && error == 0) error = errno;
  if (error == 0 && rename(saving.c_str(), path.c_str()) != 0) error = errno;
  if (error != 0) {
    unlink(saving.c_str());
    return cannot(error);
  }
  return std::nullopt;
}

void KeepNewestReplays(const std::string& folder, std::size_t keep) {
  const std::vector<std::string> names = ReplayNames(folder);
  // Adding keep to i, not subtracting it from the size, avoids wrapping below zero: 3 names with
  // keep 50 remove nothing, 52 remove the first two.
  for (std::size_t i = 0; i + keep < names.size(); ++i) unlink((folder + "/" + names[i]).c_str());
}

std::optional<std::string> NewestReplay(const std::string& folder) {
  const std::vector<std::string> names = ReplayNames(folder);
  if (names.empty()) return std::nullopt;
  return folder + "/" + names.back();
}

LoadedReplay LoadReplayFile(const std::string& path) {
  LoadedReplay loaded;
  const std::string named = QuotedPath(path) + ": ";
  // Without O_NONBLOCK, opening a named pipe that has no writer would hang here, before the check
  // below can refuse it.
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    loaded.problem = named + "cannot read it (" + Why(errno) + ")";
    return loaded;
  }
  struct stat st {};
  // Asks about the open descriptor, not the path, so the file checked is the one read even if the
  // path is replaced meanwhile.
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    loaded.problem = named + "not a replay (not a file)";
    return loaded;
  }
  if (static_cast<std::uint64_t>(st.st_size) > kMaxReplayBytes) {
    close(fd);
    loaded.problem = named + "too large for a replay (" + std::to_string(st.st_size) +
                     " bytes; a replay is at most " + std::to_string(kMaxReplayBytes) + ")";
    return loaded;
  }
  std::string text;
  std::array<char, 65536> buffer{};
  for (;;) {
    const ssize_t got = read(fd, buffer.data(), buffer.size());
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      // Kept before close, which may set errno itself.
      const int error = errno;
      close(fd);
      loaded.problem = named + "cannot read it (" + Why(error) + ")";
      return loaded;
    }
    if (got == 0) break;
    text.append(buffer.data(), static_cast<std::size_t>(got));
    // A file that grew while it was read is still held to the limit.
    if (text.size() > kMaxReplayBytes) break;
  }
  close(fd);
  ReadReplayResult read = ReadReplay(text);
  if (!read.replay) {
    loaded.problem = named + read.problem;
    return loaded;
  }
  loaded.replay = std::move(read.replay);
  return loaded;
}

}  // namespace haybop

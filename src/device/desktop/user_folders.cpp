/*
 * Builds the path of a per-user folder from environment values passed in as plain strings, and
 * finds the home folder itself. Relative or empty values count as unset.
 */
#include "device/desktop/user_folders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace haybop {

namespace {

std::string Under(std::string base, std::string_view tail) {
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  // A root base becomes empty, so "/" with "/haybop" gives "/haybop" and not "//haybop".
  if (base == "/") base.clear();
  return base.append(tail);
}

}  // namespace

std::optional<std::string> UserFolderFor(const char* xdgHome, const char* home,
                                         std::string_view homeTail, std::string_view tail) {
  if (xdgHome != nullptr && xdgHome[0] == '/') return Under(xdgHome, tail);
  if (home != nullptr && home[0] == '/') return Under(home, homeTail).append(tail);
  return std::nullopt;
}

std::string HomeFolder() {
  const char* home = std::getenv("HOME");
  if (home != nullptr && home[0] != '\0') return home;
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  // A user without an entry also returns 0, with found left null. pw_dir points into buffer, so it
  // is copied into the returned string before buffer goes.
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
      found->pw_dir != nullptr) {
    return found->pw_dir;
  }
  return {};
}

}  // namespace haybop

// Where the player's own files go, by the XDG base directory rules: under
// the variable's folder when it holds an absolute path, else under a
// folder of the home; nowhere when neither is absolute.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace haybop {

// xdgHome's value (or nullptr) with tail after it, or home's with homeTail
// and then tail: ("/x", "/home/d", "/.config", "/haybop") is "/x/haybop".
std::optional<std::string> UserFolderFor(const char* xdgHome, const char* home,
                                         std::string_view homeTail, std::string_view tail);

// HOME, or the password database's home where a service manager started the
// game without HOME; empty when there is none.
std::string HomeFolder();

}  // namespace haybop

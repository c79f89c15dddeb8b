// A piece of outside text (an argument, a line of a file) as a message
// shows it: in single quotes, with any byte that is not printable ASCII as
// '?' and cut after 40 characters, so a stray byte cannot upset the terminal
// and a long line cannot flood it.
#pragma once

#include <string>
#include <string_view>

namespace haybop {

std::string Quoted(std::string_view text);

}  // namespace haybop

// A piece of outside text (an argument, a line of a file, a path) as a
// message shows it: in single quotes, with any byte that is not printable
// ASCII as '?', so a stray byte cannot upset the terminal or split the
// message's one line, and cut short, so a long line cannot flood it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace haybop {

// Cut after 40 characters: enough to recognise a word or a line.
std::string Quoted(std::string_view text);
// Cut only past 1024 characters: a path is no use to the reader unless whole.
std::string QuotedPath(std::string_view path);

}  // namespace haybop

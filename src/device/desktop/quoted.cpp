/*
 * Copies text byte by byte between quotes, with '?' for bytes outside 0x20..0x7E.
 */
#include "device/desktop/quoted.h"

namespace haybop {

namespace {

std::string QuotedUpTo(std::string_view text, std::size_t max) {
  std::string quoted = "'";
  for (std::size_t i = 0; i < text.size() && i < max; ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    quoted += c >= 0x20 && c < 0x7F ? static_cast<char>(c) : '?';
  }
  // Text of exactly max bytes is whole and gets no dots; one byte more brings them.
  if (text.size() > max) quoted += "...";
  return quoted + "'";
}

}  // namespace

std::string Quoted(std::string_view text) {
  return QuotedUpTo(text, 40);
}

std::string QuotedPath(std::string_view path) {
  return QuotedUpTo(path, 1024);
}

}  // namespace haybop

#include "device/desktop/quoted.h"

namespace haybop {

std::string Quoted(std::string_view text) {
  constexpr std::size_t kMax = 40;
  std::string quoted = "'";
  for (std::size_t i = 0; i < text.size() && i < kMax; ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    quoted += c >= 0x20 && c < 0x7F ? static_cast<char>(c) : '?';
  }
  if (text.size() > kMax) quoted += "...";
  return quoted + "'";
}

}  // namespace haybop

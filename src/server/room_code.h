// A room's code: 64 random bits, spelt as eight words of our own list so it
// can be read aloud or pasted into a chat ("hay-cow-...").
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace haybop::server {

inline constexpr int kCodeWords = 8;
// The longest text ReadCode looks at: eight words and room to part them.
inline constexpr std::size_t kCodeTextMax = 120;

std::string_view CodeWord(std::uint8_t index);
// Eight words, most significant byte first, parted by dashes.
std::string SpellCode(std::uint64_t code);
// Reads a code typed in any case, its words parted by anything that is not a
// letter; nothing for a wrong word or count.
std::optional<std::uint64_t> ReadCode(std::string_view text);

}  // namespace haybop::server

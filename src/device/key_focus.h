// Whose keys the game reads now. The device layer knows no players, only
// this machine's keyboard and keys from elsewhere that a host feature brings
// in (another machine, a recording). The shell says which count before it
// reads or waits for keys; a platform that has only a keyboard takes its
// keys whatever is said, so without such a feature nothing changes.
#pragma once

namespace haybop {

struct KeyFocus {
  bool keyboard = true;
  bool elsewhere = false;
  friend bool operator==(const KeyFocus&, const KeyFocus&) = default;
};

inline constexpr KeyFocus kKeyboardKeys{true, false};
inline constexpr KeyFocus kElsewhereKeys{false, true};
inline constexpr KeyFocus kNoKeys{false, false};

// The keys of both.
constexpr KeyFocus operator|(KeyFocus a, KeyFocus b) {
  return {a.keyboard || b.keyboard, a.elsewhere || b.elsewhere};
}

}  // namespace haybop

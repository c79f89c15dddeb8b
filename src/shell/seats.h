// Who aims for each farmer, and whose keys the game listens to when.
#pragma once

#include <cstdint>

#include "device/key_focus.h"

namespace haybop {

enum class Seat : std::uint8_t {
  kKeyboard,   // a player at this machine's keyboard, through the launch prompt
  kElsewhere,  // a player whose keys come from elsewhere (another machine, a
               // recording), through the same prompt
  kComputer,   // the computer player; no keys of its own
};

// Where the players sit. The host plays the title and the options menu; a
// farmer the options menu leaves to the players aims from his seat. Everyone
// at this keyboard by default.
struct Seating {
  Seat host = Seat::kKeyboard;
  Seat dan = Seat::kKeyboard;
  Seat stan = Seat::kKeyboard;
  friend bool operator==(const Seating&, const Seating&) = default;
};

// The keys that count for a seat. The computer has none, so while it plays
// the host's keys count (and F10 in its flight is the host's).
KeyFocus KeysOf(Seat seat, Seat host);

}  // namespace haybop

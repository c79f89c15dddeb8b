#include "shell/seats.h"

namespace haybop {

KeyFocus KeysOf(Seat seat, Seat host) {
  switch (seat) {
    case Seat::kKeyboard:
      return kKeyboardKeys;
    case Seat::kElsewhere:
      return kElsewhereKeys;
    case Seat::kComputer:
      break;
  }
  // A host seat is never the computer's, but a seating that says so still
  // leaves the keyboard to end the game.
  return host == Seat::kComputer ? kKeyboardKeys : KeysOf(host, host);
}

}  // namespace haybop

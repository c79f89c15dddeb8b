/*
 * Passes replay text to and from the page as a pointer and a byte count, since a string_view need
 * not end in a zero.
 */
#include "device/web/web_replay.h"

#include <cstddef>

extern "C" {
std::size_t hb_replay_handed_size();
void hb_replay_take(char* text, std::size_t size);
void hb_replay_keep(const char* text, std::size_t size);
void hb_replay_say(const char* text, std::size_t size);
}

namespace haybop {

std::string TakeHandedReplay() {
  const std::size_t size = hb_replay_handed_size();
  if (size == 0) return {};
  // One more for the terminating zero the page writes.
  std::string text(size + 1, '\0');
  hb_replay_take(text.data(), text.size());
  // Drops the terminator's byte: 3 bytes waiting need a buffer of 4 and return a string of 3.
  text.resize(size);
  return text;
}

void KeepReplay(std::string_view text) {
  hb_replay_keep(text.data(), text.size());
}

void SayOnEndedCard(std::string_view line) {
  hb_replay_say(line.data(), line.size());
}

}  // namespace haybop

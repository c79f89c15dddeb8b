// The keyboard buffer: keystrokes waiting to be read, in typing order, read
// back one PC key code at a time. Like the PC's own buffer it holds 15
// keystrokes (an extended key, 0 and its scan code, is one) and drops what
// comes while it is full, so a flood of keys can neither grow memory nor
// keep the game busy answering them long after the flood has stopped. F10,
// the way out, is the one keystroke never dropped: into a full buffer it
// takes the newest waiting keystroke's place.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace haybop {

// Up to two codes: one for a character, 0 and a scan code for an extended key.
struct KeyCodes {
  std::uint8_t codes[2] = {0, 0};
  int count = 0;
  friend bool operator==(const KeyCodes& a, const KeyCodes& b) {
    return a.count == b.count && (a.count < 1 || a.codes[0] == b.codes[0]) &&
           (a.count < 2 || a.codes[1] == b.codes[1]);
  }
};

// A keystroke of one code (a character), or of two (0 and a scan code).
inline KeyCodes PlainKey(std::uint8_t code) {
  return KeyCodes{{code, 0}, 1};
}
inline KeyCodes ExtendedKey(std::uint8_t scan) {
  return KeyCodes{{0, scan}, 2};
}

class KeyQueue {
 public:
  static constexpr std::size_t kCapacity = 15;  // keystrokes

  // Adds the keystroke, or drops it (and says so) when the buffer is full;
  // F10 then drops the newest waiting keystroke instead, and is added. A
  // press that gives no codes adds nothing.
  bool Push(const KeyCodes& key);
  // No code waits, the second half of an extended key included.
  bool Empty() const { return size_ == 0 && !halfRead_; }
  // Keystrokes waiting in the buffer.
  std::size_t Keystrokes() const { return size_; }
  // The next code (0 when nothing waits). Reading the 0 of an extended key
  // frees its place; its scan code comes at the next call.
  std::uint8_t Pop();
  void Clear() { head_ = size_ = 0, halfRead_ = false; }

 private:
  std::array<KeyCodes, kCapacity> keys_{};
  std::size_t head_ = 0;
  std::size_t size_ = 0;
  bool halfRead_ = false;
  std::uint8_t scan_ = 0;  // what follows the 0 just read
};

}  // namespace haybop

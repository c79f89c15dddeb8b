// The keyboard buffer: PC key codes waiting to be read, in typing order. It
// holds a bounded number of codes, so a flood of keys cannot grow memory,
// and it never keeps half of an extended key.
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

class KeyQueue {
 public:
  static constexpr std::size_t kCapacity = 256;

  // Adds all the codes or, when they do not all fit, none of them.
  bool Push(const KeyCodes& key);
  bool Empty() const { return size_ == 0; }
  std::size_t Size() const { return size_; }
  // The oldest code (0 when nothing waits).
  std::uint8_t Pop();
  void Clear() { head_ = size_ = 0; }

 private:
  std::array<std::uint8_t, kCapacity> codes_{};
  std::size_t head_ = 0;
  std::size_t size_ = 0;
};

}  // namespace haybop

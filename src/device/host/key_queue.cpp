/*
 * Keeps keystrokes in a ring from head_, the oldest: with head_ 13 and size_ 4 the next goes to
 * slot (13 + 4) % 15 = 2.
 */
#include "device/host/key_queue.h"

namespace haybop {

bool KeyQueue::Push(const KeyCodes& key) {
  if (key.count <= 0) return true;
  if (size_ == kCapacity) return false;
  keys_[(head_ + size_) % kCapacity] = key;
  ++size_;
  return true;
}

std::uint8_t KeyQueue::Pop() {
  if (halfRead_) {
    halfRead_ = false;
    return scan_;
  }
  if (size_ == 0) return 0;
  const KeyCodes key = keys_[head_];
  head_ = (head_ + 1) % kCapacity;
  --size_;
  if (key.count == 2) {
    halfRead_ = true;
    scan_ = key.codes[1];
  }
  return key.codes[0];
}

}  // namespace haybop

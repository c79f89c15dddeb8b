#include "device/host/key_queue.h"

#include "device/keys.h"

namespace haybop {

bool KeyQueue::Push(const KeyCodes& key) {
  if (key.count <= 0) return true;
  if (size_ == kCapacity) {
    // F10 is the way out of the game, so a flood must not swallow it: it
    // takes the place of the newest waiting keystroke, which is dropped.
    if (key != ExtendedKey(kScanF10)) return false;
    keys_[(head_ + size_ - 1) % kCapacity] = key;
    return true;
  }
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

#include "device/host/key_queue.h"

namespace haybop {

bool KeyQueue::Push(const KeyCodes& key) {
  const auto count = static_cast<std::size_t>(key.count);
  if (count == 0) return true;
  if (size_ + count > kCapacity) return false;
  for (std::size_t i = 0; i < count; ++i) codes_[(head_ + size_ + i) % kCapacity] = key.codes[i];
  size_ += count;
  return true;
}

std::uint8_t KeyQueue::Pop() {
  if (size_ == 0) return 0;
  const std::uint8_t code = codes_[head_];
  head_ = (head_ + 1) % kCapacity;
  --size_;
  return code;
}

}  // namespace haybop

#include "device/desktop/picture_mailbox.h"

#include <utility>

namespace haybop {

PictureMailbox::PictureMailbox() : slot_(std::make_unique<Picture>()) {}

bool PictureMailbox::Publish(const Picture& picture) {
  const std::lock_guard lock(mutex_);
  *slot_ = picture;
  slot_->serial = ++serial_;
  return std::exchange(parked_, false);
}

bool PictureMailbox::Take(std::unique_ptr<Picture>& mine) {
  const std::lock_guard lock(mutex_);
  parked_ = false;
  if (mine == nullptr || slot_->serial <= mine->serial) return false;
  std::swap(slot_, mine);
  return true;
}

bool PictureMailbox::Park(std::uint64_t shownSerial) {
  const std::lock_guard lock(mutex_);
  if (serial_ > shownSerial) return false;
  parked_ = true;
  return true;
}

void PictureMailbox::Unpark() {
  const std::lock_guard lock(mutex_);
  parked_ = false;
}

}  // namespace haybop

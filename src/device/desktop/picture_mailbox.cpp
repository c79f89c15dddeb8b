#include "device/desktop/picture_mailbox.h"

#include <utility>

namespace haybop {

bool PictureMailbox::HandOver() {
  ++slot_.serial;
  return std::exchange(parked_, false);
}

PictureMailbox::Handed PictureMailbox::PublishPage(const Page& page, const EgaPalette& palette,
                                                   const Area& touched) {
  const std::lock_guard lock(mutex_);
  // The slot's page is the last one handed over, so it is the one to hold
  // the touched part against; mostly a few rows of a cow.
  const Area area = Differing(page, slot_.page, touched);
  if (area.Empty() && slot_.mode == PictureMode::kGraphics && slot_.palette == palette) return {};
  CopyArea(page, slot_.page, area);
  slot_.changed.Add(area);
  slot_.mode = PictureMode::kGraphics;
  slot_.palette = palette;
  return {true, HandOver()};
}

bool PictureMailbox::PublishConsole(const TextConsole& console) {
  const std::lock_guard lock(mutex_);
  slot_.mode = PictureMode::kConsole;
  slot_.console = console;
  return HandOver();
}

bool PictureMailbox::Take(Picture& mine) {
  const std::lock_guard lock(mutex_);
  parked_ = false;
  if (slot_.serial <= mine.serial) return false;
  // The page's changes since mine was brought up to date, in whichever mode
  // they were made.
  CopyArea(slot_.page, mine.page, slot_.changed);
  mine.changed.Add(slot_.changed);
  slot_.changed = Area{};
  if (mine.mode != slot_.mode || mine.palette != slot_.palette) mine.changed = Area::Whole();
  mine.mode = slot_.mode;
  mine.palette = slot_.palette;
  if (slot_.mode == PictureMode::kConsole) mine.console = slot_.console;
  mine.serial = slot_.serial;
  return true;
}

bool PictureMailbox::Park(std::uint64_t shownSerial) {
  const std::lock_guard lock(mutex_);
  if (slot_.serial > shownSerial) return false;
  parked_ = true;
  return true;
}

void PictureMailbox::Unpark() {
  const std::lock_guard lock(mutex_);
  parked_ = false;
}

}  // namespace haybop

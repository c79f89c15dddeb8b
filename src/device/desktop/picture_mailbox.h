// What the game last drew, handed from the game's thread to the window's
// without either waiting for the other: the game copies a new picture in
// under a lock that the window's thread takes only to swap it out, so the
// window converts and shows at leisure while the game draws on. Only the
// newest picture counts; one the window never took is simply replaced.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>

#include "device/console.h"
#include "device/host/page_pixels.h"
#include "device/screen.h"

namespace haybop {

enum class PictureMode : std::uint8_t { kNone, kGraphics, kConsole };

// Everything the window shows: page 0 through the palette, or the console.
struct Picture {
  PictureMode mode = PictureMode::kNone;
  EgaPalette palette = kDefaultPalette;
  Page page{};
  TextConsole console;
  std::uint64_t serial = 0;  // counts the pictures handed over; 0 before the first
};

class PictureMailbox {
 public:
  PictureMailbox();

  // Game side: a copy of picture becomes the newest. True when the window's
  // thread has parked and must be woken to see it.
  bool Publish(const Picture& picture);

  // Window side: when a picture newer than *mine was handed over, swaps it
  // into mine (the older one goes back for reuse) and returns true.
  bool Take(std::unique_ptr<Picture>& mine);
  // Window side, before a sleep with nothing due: asks to be woken by the
  // next picture. False (and no parking) when a newer one than shown waits.
  bool Park(std::uint64_t shownSerial);
  void Unpark();

 private:
  std::mutex mutex_;
  std::unique_ptr<Picture> slot_;
  std::uint64_t serial_ = 0;
  bool parked_ = false;
};

}  // namespace haybop

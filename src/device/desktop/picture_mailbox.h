// What the game last drew, handed from the game's thread to the window's
// without either waiting for the other. Only what changed moves: the game
// copies the changed part of page 0 in under a lock, and the window's thread
// copies what changed since it last looked out under the same lock, then
// converts and shows at leisure while the game draws on. Only the newest
// picture counts; changes the window never took add up for its next look.
#pragma once

#include <cstdint>
#include <mutex>

#include "device/console.h"
#include "device/host/page_change.h"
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
  // The part of the page that changed since its holder last cleared it; the
  // whole page when the mode or the palette changed.
  Area changed;
};

class PictureMailbox {
 public:
  // Game side: page through palette becomes the newest picture, where it
  // differs from the last one handed over (looked for only in touched, the
  // part drawn on since), or the console does.
  struct Handed {
    bool changed = false;  // a new picture was handed over
    bool wake = false;     // and the window's thread has parked: wake it
  };
  Handed PublishPage(const Page& page, const EgaPalette& palette, const Area& touched);
  bool PublishConsole(const TextConsole& console);

  // Window side: when a picture newer than mine was handed over, brings mine
  // up to it, adds what changed to mine.changed and returns true.
  bool Take(Picture& mine);
  // Window side, before a sleep with nothing due: asks to be woken by the
  // next picture. False (and no parking) when a newer one than shown waits.
  bool Park(std::uint64_t shownSerial);
  void Unpark();

 private:
  bool HandOver();  // under the lock

  std::mutex mutex_;
  Picture slot_;
  bool parked_ = false;
};

}  // namespace haybop

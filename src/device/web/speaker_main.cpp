// The speaker's own small WebAssembly module, which runs where the browser
// makes its sound (an AudioWorklet): the same timeline and band-limited
// synthesis as the desktop's, fed with the game's tone changes and asked for
// samples block by block. It has no other imports than a way to stop.
#include <emscripten/emscripten.h>

#include <algorithm>
#include <cstdint>
#include <span>

#include "device/host/speaker.h"
#include "device/web/page_clock.h"

namespace {

constexpr int kMaxBlock = 4096;

haybop::Speaker* speaker = nullptr;
float block[kMaxBlock];

}  // namespace

extern "C" {

// The worklet renders the browser's blocks of 128 samples; the game's
// changes come up to the page's slack late.
EMSCRIPTEN_KEEPALIVE void hb_speaker_open() {
  if (speaker == nullptr) speaker = new haybop::Speaker(128, haybop::kPageSlackUs);
}

// A tone change at gameUs on the game's clock; hz 0 is silence. lostUs and
// fresh are the timeline's account of the time before it (GameClock::Mark).
EMSCRIPTEN_KEEPALIVE void hb_speaker_post(double gameUs, int hz, double lostUs, int fresh) {
  if (speaker == nullptr || hz < 0) return;
  speaker->Post(static_cast<std::int64_t>(gameUs), static_cast<unsigned>(hz),
                static_cast<std::int64_t>(lostUs), fresh != 0);
}

// The next count samples (at most kMaxBlock), the first due out at nowUs on
// the game's clock; returns where they are.
EMSCRIPTEN_KEEPALIVE const float* hb_speaker_render(double nowUs, int count) {
  const int n = std::clamp(count, 0, kMaxBlock);
  if (speaker == nullptr) {
    std::fill(block, block + n, 0.0F);
  } else {
    speaker->Render(static_cast<std::int64_t>(nowUs),
                    std::span<float>(block, static_cast<std::size_t>(n)));
  }
  return block;
}
}

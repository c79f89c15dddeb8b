#include "device/web/web_platform.h"

#include <emscripten/emscripten.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <deque>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "device/console.h"
#include "device/host/console_view.h"
#include "device/host/game_clock.h"
#include "device/host/key_queue.h"
#include "device/host/page_change.h"
#include "device/host/page_pixels.h"
#include "device/host/picture_fit.h"
#include "device/host/present_pacer.h"
#include "device/host/volume.h"
#include "device/web/dom_keys.h"
#include "device/web/page_clock.h"

// The browser side, in web_platform.js. The waits return to the browser
// and come back here when their time is up, a key or a message from
// outside arrives (Asyncify).
extern "C" {
// Rows top to top + rows of the picture change; the rest stays as shown.
void hb_show_picture(const void* rgba, int width, int height, int top, int rows);
void hb_close_picture();
double hb_now_ms();
int hb_hundredths_of_day();
void hb_wait(double timeoutMs);  // below 0: until an event
void hb_wait_for_player(int card);
void hb_speaker(double gameUs, int hz, double lostUs, int fresh);
}

namespace haybop {

namespace {

// A display refresh: the page is drawn again at most this often.
constexpr std::int64_t kFrameUs = 16667;
// The longest the game runs without giving the browser a look in, where it
// draws for a while without a wait (a flight's hidden frames, say).
constexpr std::int64_t kRunUs = 8000;
// A browser's timer comes a millisecond or two late as often as not, so a
// timer wakes the game this long before its deadline, and the rest of the
// wait yields to the browser a task at a time, which lands to within a few
// hundred microseconds.
constexpr std::int64_t kTimerSlackUs = 2500;
// A present takes a millisecond or two (the page through the palette, then
// onto the canvas), several on a slow CPU. A wait is broken for a frame
// that falls due only with this much of the wait left after it.
constexpr std::int64_t kPresentRoomUs = 2500;
// A frame that falls due is shown, even where the game runs behind its
// timeline, unless it is this far behind: within the slack it catches up
// after, so on a slow CPU the picture goes on moving and no delay changes.
constexpr std::int64_t kPresentBehindUs = kPageSlackUs / 2;
// While delays come this close together the game is animating, and presents
// are left to the delays, which know how much time they have.
constexpr std::int64_t kAnimatingUs = 50000;

enum class Mode { kNone, kGraphics, kConsole };

WebPlatform::Impl* active = nullptr;

std::int64_t NowUs() {
  return static_cast<std::int64_t>(hb_now_ms() * 1000.0);
}

// 0xAARRGGBB as the canvas's bytes R, G, B, A in a little-endian word.
std::uint32_t ToCanvas(std::uint32_t argb) {
  return (argb & 0xFF00FF00U) | ((argb >> 16) & 0xFFU) | ((argb & 0xFFU) << 16);
}

}  // namespace

struct WebPlatform::Impl {
  explicit Impl(WebPlatform& owner) : platform(owner) {}

  WebPlatform& platform;
  Mode mode = Mode::kNone;
  Mode shownMode = Mode::kNone;
  std::vector<std::uint32_t> pixels = std::vector<std::uint32_t>(kConsolePixels);

  Page shownPage{};
  // Where the game drew since the last look, and what of it differs from
  // shownPage: what the next present puts on the canvas.
  Area touched = Area::Whole();
  Area changed;
  std::uint32_t shownPaletteVersion = 0;
  std::uint64_t consoleVersion = 0, shownConsoleVersion = ~0ULL;
  bool shownBlink = false;
  bool blinking = false;
  bool maybeDrawn = true;
  PresentPacer pacer{kFrameUs};
  std::int64_t lastYieldUs = 0;
  std::int64_t lastDelayUs = -1000000000;  // when the last delay ended

  KeyQueue keys;
  TextConsole console;
  GameClock clock{kPageSlackUs};
  std::deque<std::string> messages;
  std::string arriving;  // the bytes of the message on its way in
  TakeMessage takeMessage;

  // Gives the browser its thread (below 0: until an event), then hands the
  // messages that came meanwhile to their taker.
  void Wait(double timeoutMs) {
    hb_wait(timeoutMs);
    while (!messages.empty()) {
      const std::string message = std::move(messages.front());
      messages.pop_front();
      if (takeMessage) takeMessage(message);
    }
  }

  // --- presenting ---------------------------------------------------------

  // Tells the pacer what differs from what is on show.
  void LookForChanges(std::int64_t now) {
    if (shownMode != mode) pacer.Changed(PresentPacer::kWindow);
    if (mode == Mode::kConsole) {
      if (consoleVersion != shownConsoleVersion ||
          (blinking && ConsoleBlinkOn(now) != shownBlink)) {
        pacer.Changed(PresentPacer::kConsole);
      }
      return;
    }
    Screen& screen = platform.GetScreen();
    if (screen.paletteVersion != shownPaletteVersion) pacer.Changed(PresentPacer::kPalette);
    // As the desktop does: only where the game drew is looked at, and only
    // the rows that differ from the picture shown count. A flight frame
    // changes a cow's rows, so only those go onto the canvas, which keeps a
    // present cheap on a slow CPU.
    touched.Add(screen.TakeTouched(0));
    changed.Add(Differing(screen.pages[0], shownPage, touched));
    touched = Area{};
    if (!changed.Empty()) pacer.Changed(PresentPacer::kPage);
  }

  std::int64_t NextPresentUs() const { return pacer.EarliestUs(); }

  // Something may be waiting to be shown: the game drew, or the text blinks.
  bool MayChange() const { return maybeDrawn || (mode == Mode::kConsole && blinking); }

  void PresentIfDue() {
    if (mode == Mode::kNone) return;
    const std::int64_t now = NowUs();
    if (now < NextPresentUs() || !MayChange()) return;
    maybeDrawn = false;
    LookForChanges(now);
    if (pacer.Due(now)) Present(now);
  }

  void Present(std::int64_t now) {
    if (mode == Mode::kConsole) {
      if (consoleVersion != shownConsoleVersion) blinking = ShowsBlinkingText(console);
      shownBlink = ConsoleBlinkOn(now);
      DrawConsole(console, shownBlink, pixels);
      for (std::uint32_t& pixel : pixels) pixel = ToCanvas(pixel);
      shownConsoleVersion = consoleVersion;
      hb_show_picture(pixels.data(), kConsoleWidth, kConsoleHeight, 0, kConsoleHeight);
    } else {
      const Screen& screen = platform.GetScreen();
      // A new mode or palette shows the whole page anew.
      if (shownMode != mode || screen.paletteVersion != shownPaletteVersion) {
        changed = Area::Whole();
      }
      auto colors = PaletteArgb(screen);
      for (std::uint32_t& color : colors) color = ToCanvas(color);
      PageToPixels(screen.pages[0], colors, pixels);
      CopyArea(screen.pages[0], shownPage, changed);
      shownPaletteVersion = screen.paletteVersion;
      const int rows = changed.Empty() ? 0 : changed.bottom - changed.top + 1;
      hb_show_picture(pixels.data(), kScreenWidth, kScreenHeight, changed.Empty() ? 0 : changed.top,
                      rows);
      changed = Area{};
    }
    shownMode = mode;
    pacer.Presented(now, NowUs());
  }

  // --- waiting ------------------------------------------------------------

  // Gives the browser its thread until untilUs, or until a key comes first.
  void WaitUntil(std::int64_t untilUs) {
    const std::int64_t waitUs = untilUs - NowUs();
    Wait(waitUs > kTimerSlackUs + 1000 ? static_cast<double>((waitUs - kTimerSlackUs) / 1000) : 0);
    lastYieldUs = NowUs();
  }

  // A look out for the browser when the game has run a while without one.
  void YieldIfLong() {
    if (NowUs() - lastYieldUs < kRunUs) return;
    Wait(0);
    lastYieldUs = NowUs();
  }

  // A tone change, stamped on the timeline, to the page's speaker.
  void Post(unsigned hz) {
    const GameClock::Mark mark = clock.Stamp(NowUs());
    hb_speaker(static_cast<double>(mark.us), static_cast<int>(hz), static_cast<double>(mark.lostUs),
               mark.fresh ? 1 : 0);
  }

  // Until a key waits; asleep between events, woken early only for a frame
  // that is still to be shown or for the text's blink.
  void WaitForAKey() {
    // Nobody times a wait for a key: the timeline starts afresh after it.
    clock.Restart();
    for (;;) {
      if (!keys.Empty()) return;
      PresentIfDue();
      if (!keys.Empty()) return;
      std::int64_t untilUs = -1;
      if (mode != Mode::kNone && MayChange()) untilUs = NextPresentUs();
      if (mode == Mode::kConsole && blinking) {
        const std::int64_t now = NowUs();
        untilUs = std::max(NextConsoleBlinkUs(now), NextPresentUs());
      }
      if (untilUs < 0) {
        Wait(-1);
      } else {
        const std::int64_t waitUs = untilUs - NowUs();
        Wait(waitUs > 0 ? static_cast<double>((waitUs + 999) / 1000) : 0);
      }
      lastYieldUs = NowUs();
    }
  }

  void OnKey(const KeyCodes& codes, std::uint8_t text) {
    if (codes.count > 0) keys.Push(codes);
    if (text != 0) keys.Push(KeyCodes{{text, 0}, 1});
  }
};

WebPlatform::WebPlatform() : impl_(std::make_unique<Impl>(*this)) {
  active = impl_.get();
  impl_->lastYieldUs = NowUs();
}

WebPlatform::~WebPlatform() {
  if (active == impl_.get()) active = nullptr;
}

void WebPlatform::SetMessageTaker(TakeMessage take) {
  impl_->takeMessage = std::move(take);
}

void WebPlatform::PushMessage(std::string message) {
  impl_->messages.push_back(std::move(message));
}

void WebPlatform::WaitForPlayer(Card card) {
  hb_wait_for_player(card == Card::kStart ? 0 : 1);
}

bool WebPlatform::OpenGraphics(std::string&) {
  impl_->mode = Mode::kGraphics;
  impl_->maybeDrawn = true;
  return true;
}

void WebPlatform::CloseGraphics() {
  if (impl_->mode == Mode::kNone) return;
  impl_->mode = Mode::kConsole;
  impl_->maybeDrawn = true;
}

bool WebPlatform::KeyPressed() {
  impl_->maybeDrawn = true;
  if (NowUs() - impl_->lastDelayUs > kAnimatingUs) impl_->PresentIfDue();
  impl_->YieldIfLong();
  return !impl_->keys.Empty();
}

std::uint8_t WebPlatform::ReadKey() {
  impl_->maybeDrawn = true;
  impl_->WaitForAKey();
  return impl_->keys.Pop();
}

void WebPlatform::WaitForKey() {
  impl_->maybeDrawn = true;
  impl_->WaitForAKey();
}

void WebPlatform::StartTone(unsigned hz) {
  impl_->Post(hz);
}

void WebPlatform::StopTone() {
  impl_->Post(0);
}

void WebPlatform::Delay(unsigned ms) {
  Impl& p = *impl_;
  p.maybeDrawn = true;
  const std::int64_t deadline = p.clock.Deadline(NowUs(), ms);
  for (;;) {
    std::int64_t now = NowUs();
    if (now - deadline < kPresentBehindUs) {
      p.PresentIfDue();
      now = NowUs();
    }
    if (now >= deadline) break;
    std::int64_t until = deadline;
    // Woken for a frame that falls due while there is still room to show it.
    if (p.MayChange() && p.NextPresentUs() < deadline - kPresentRoomUs) {
      until = std::max(p.NextPresentUs(), now);
    }
    p.WaitUntil(until);
  }
  p.YieldIfLong();
  p.lastDelayUs = NowUs();
}

std::uint32_t WebPlatform::HundredthsOfDay() {
  return static_cast<std::uint32_t>(hb_hundredths_of_day());
}

void WebPlatform::ClrScr() {
  impl_->console.Clear();
  ++impl_->consoleVersion;
}

void WebPlatform::TextColor(int color) {
  impl_->console.SetTextColor(color);
}

void WebPlatform::WriteLine(std::string_view text) {
  impl_->console.WriteLine(text);
  ++impl_->consoleVersion;
  std::printf("%.*s\n", static_cast<int>(text.size()), text.data());
  std::fflush(stdout);
}

void WebPlatform::Shutdown() {
  if (impl_->mode == Mode::kNone) return;
  impl_->mode = Mode::kNone;
  hb_close_picture();
}

}  // namespace haybop

namespace {
// The player's volume, as on the desktop; the page applies its gain.
haybop::Volume volume;
std::string volumeTitle;
std::string volumeRecord;
}  // namespace

// Called by web_platform.js.
extern "C" {

// A volume key, as hb_key_down named it (3, 4 or 5), through the rule every
// platform shares. Returns 1 when the page is to set its gain and show the
// title for a moment, 0 when the key changed nothing.
EMSCRIPTEN_KEEPALIVE int hb_volume_adjust(int taken, int repeat) {
  using haybop::HostAction;
  const HostAction action = taken == 3   ? HostAction::kVolumeDown
                            : taken == 4 ? HostAction::kVolumeUp
                            : taken == 5 ? HostAction::kToggleMute
                                         : HostAction::kNone;
  const std::optional<std::string> title = haybop::PressVolumeKey(volume, action, repeat != 0);
  if (!title) return 0;
  volumeTitle = *title;
  return 1;
}
EMSCRIPTEN_KEEPALIVE double hb_volume_gain() {
  return volume.Gain();
}
EMSCRIPTEN_KEEPALIVE const char* hb_volume_title() {
  return volumeTitle.c_str();
}
// The volume kept between visits: read once at the start (null when nothing
// was kept), and what to keep after a change.
EMSCRIPTEN_KEEPALIVE void hb_volume_load(const char* record) {
  volume = haybop::ReadVolumeRecord(record != nullptr ? record : "");
}
EMSCRIPTEN_KEEPALIVE const char* hb_volume_record() {
  volumeRecord = haybop::VolumeRecord(volume);
  return volumeRecord.c_str();
}

// A keydown: code is KeyboardEvent.code, key its KeyboardEvent.key; the bits
// of modifiers are Shift, Ctrl, Alt, Num Lock and AltGr. Returns what the
// page does: 0 leave the key to the browser, 1 the game took it (so the
// browser's own reaction is prevented), 2 toggle full screen, 3 and 4
// volume down and up, 5 mute or unmute.
EMSCRIPTEN_KEEPALIVE int hb_key_down(const char* code, const char* key, int modifiers) {
  using namespace haybop;
  const HostKey hostKey = DomHostKey(code, key);
  const KeyModifiers mods = DomModifiers(hostKey, key, (modifiers & 1) != 0, (modifiers & 2) != 0,
                                         (modifiers & 4) != 0, (modifiers & 8) != 0);
  const KeyPress press = TranslateKey(hostKey, mods);
  switch (press.action) {
    case HostAction::kToggleFullscreen:
      return 2;
    case HostAction::kVolumeDown:
      return 3;
    case HostAction::kVolumeUp:
      return 4;
    case HostAction::kToggleMute:
      return 5;
    case HostAction::kNone:
      break;
  }
  const std::uint8_t text = press.dropText ? 0 : DomText(key, mods, (modifiers & 16) != 0);
  if (active != nullptr) active->OnKey(press.codes, text);
  return press.codes.count > 0 || text != 0 ? 1 : 0;
}

// A message from outside, in two steps: room for its length bytes (null for
// a negative length or no game running), which the page fills, then its
// arrival, which queues it for the game. The page then wakes the game's wait.
EMSCRIPTEN_KEEPALIVE char* hb_message_space(int length) {
  using haybop::active;
  if (active == nullptr || length < 0) return nullptr;
  active->arriving.assign(static_cast<std::size_t>(length), '\0');
  return active->arriving.data();
}
EMSCRIPTEN_KEEPALIVE void hb_message_arrived() {
  using haybop::active;
  if (active == nullptr) return;
  active->platform.PushMessage(std::move(active->arriving));
  active->arriving.clear();
}

// Where a picture of sourceWidth x sourceHeight goes in a window of
// windowWidth x windowHeight: x, y, width, height.
EMSCRIPTEN_KEEPALIVE const int* hb_fit_picture(int windowWidth, int windowHeight, int sourceWidth,
                                               int sourceHeight) {
  static int place[4];
  const haybop::PictureLayout layout =
      haybop::FitPicture(windowWidth, windowHeight, sourceWidth, sourceHeight);
  place[0] = layout.x;
  place[1] = layout.y;
  place[2] = layout.width;
  place[3] = layout.height;
  return place;
}
}

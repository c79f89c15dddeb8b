/*
 * Drains SDL's event queue and turns each event into a call to one of the owner's handlers or to
 * the window. A key press is translated first, and what it yields decides whether the text event
 * that follows still counts. That choice is kept in dropText_ between events, so they must be
 * handled in the order SDL queued them.
 */
#include "device/sdl/events.h"

#include <utility>

#include "device/sdl/keymap.h"

namespace haybop {

EventPump::EventPump(Window& window, Handlers handlers)
    : window_(window), handlers_(std::move(handlers)) {}

void EventPump::StartInput() {
  // The game has no use for the mouse; its moves need not wake a wait.
  for (const Uint32 type :
       {SDL_MOUSEMOTION, SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP, SDL_MOUSEWHEEL}) {
    SDL_EventState(type, SDL_IGNORE);
  }
  SDL_StartTextInput();
}

void EventPump::Pump() {
  if (!window_.IsOpen()) return;
  SDL_Event event;
  while (SDL_PollEvent(&event) != 0) Handle(event);
}

void EventPump::Wait(int ms) {
  // With a null event SDL leaves what arrived in the queue, so the next Pump still handles it.
  SDL_WaitEventTimeout(nullptr, ms);
}

void EventPump::Handle(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT:
      handlers_.closed();
      break;
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
        handlers_.closed();
        break;
      }
      handlers_.windowChanged();
      break;
    case SDL_KEYDOWN: {
      const KeyPress press = TranslateSdlKey(event.key.keysym);
      // SDL sends a press's text right after the press itself.
      dropText_ = press.dropText;
      const bool repeat = event.key.repeat != 0;
      switch (press.action) {
        case HostAction::kToggleFullscreen:
          // Held keys repeat, and each repeat would flip the window back and forth.
          if (!repeat) {
            window_.ToggleFullscreen();
            handlers_.windowChanged();
          }
          break;
        case HostAction::kVolumeDown:
        case HostAction::kVolumeUp:
        case HostAction::kToggleMute:
          handlers_.volume(press.action, repeat);
          break;
        case HostAction::kNone:
          handlers_.key(press.codes);
          break;
      }
      break;
    }
    case SDL_TEXTINPUT:
      // Without this a key already reported by its codes would arrive a second time as text.
      if (dropText_) break;
      TranslateText(event.text.text, [this](std::uint8_t code) {
        handlers_.key(KeyCodes{{code, 0}, 1});
      });
      break;
    case SDL_RENDER_DEVICE_RESET:
      // A device reset loses the textures themselves, so they go before the redraw; a targets
      // reset below loses only the contents of render targets.
      window_.DropTextures();
      handlers_.windowChanged();
      break;
    case SDL_RENDER_TARGETS_RESET:
      handlers_.windowChanged();
      break;
    default:
      break;
  }
}

}  // namespace haybop

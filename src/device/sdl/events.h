// SDL's events for the game: key and text events become PC key codes in
// typing order (through keymap), Alt+Enter goes to the window and the volume
// keys to the host, a change of the window asks for the picture again, and
// the close button ends the game.
// The mouse is ignored, so moving it wakes nothing. Only the thread that
// started SDL's video may pump.
#pragma once

#include <SDL.h>

#include <functional>

#include "device/host/key_queue.h"
#include "device/host/pc_keys.h"
#include "device/sdl/window.h"

namespace haybop {

class EventPump {
 public:
  struct Handlers {
    std::function<void(const KeyCodes&)> key;
    std::function<void(HostAction, bool repeat)> volume;  // the volume keys
    std::function<void()> windowChanged;                  // shown anew, resized, renderer reset ...
    std::function<void()> closed;                         // the close button, or SDL's quit
  };

  EventPump(Window& window, Handlers handlers);

  // Once the window is open: keys as text, no mouse.
  static void StartInput();
  // Handles every event that waits.
  void Pump();
  // Blocks until an event comes, for at most ms.
  static void Wait(int ms);

 private:
  void Handle(const SDL_Event& event);

  Window& window_;
  Handlers handlers_;
  bool dropText_ = false;  // the last key press's text is said by its codes
};

}  // namespace haybop

// The game's window: SDL's video on a real display, one window with its
// renderer, and a picture of ARGB pixels shown in it at 4:3, scaled crisply
// and letterboxed. Opens full screen (desktop-sized); Alt+Enter gives the
// smaller window back.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <span>
#include <string>

namespace haybop {

class Window {
 public:
  Window() = default;
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Starts SDL's video and opens the window; on failure says why in reason
  // and leaves nothing open.
  bool Open(std::string& reason);
  // Closes the window and SDL's video; safe to call twice.
  void Close();
  bool IsOpen() const { return window_ != nullptr; }

  // One display refresh.
  std::int64_t RefreshUs() const { return refreshUs_; }
  void ToggleFullscreen();
  // The renderer lost its textures; they are made again at the next Show.
  void DropTextures();
  // width x height pixels of 0xAARRGGBB, fitted to the window, then presented.
  void Show(std::span<const std::uint32_t> pixels, int width, int height);
  // The desktop's picture for the window: size x size pixels of 0xAARRGGBB.
  void SetIcon(std::span<const std::uint32_t> pixels, int size);

 private:
  bool EnsureTextures(int width, int height, int stageWidth, int stageHeight);

  bool videoUp_ = false;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* source_ = nullptr;  // the picture at its own size
  SDL_Texture* stage_ = nullptr;   // the picture at a whole multiple of it
  int stageWidth_ = 0, stageHeight_ = 0;
  bool targets_ = false;
  std::int64_t refreshUs_ = 16667;
  int windowedWidth_ = 960, windowedHeight_ = 720;  // the size Alt+Enter gives
};

}  // namespace haybop

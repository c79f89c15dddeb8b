// The game's window: SDL's video on a real display, one window, and a
// picture of ARGB pixels shown in it at 4:3, scaled crisply and
// letterboxed. The picture is scaled on the CPU straight into the window's
// own pixels (SDL's window surface), and only the part that changed is
// scaled and handed to the display: no renderer, so no graphics driver to
// start, and nothing a software renderer would spread over every core.
// Where the display offers no such surface, or SDL_RENDER_DRIVER names a
// renderer, an SDL renderer shows the picture instead, the whole of it each
// time. Opens full screen (desktop-sized) or in a window, as the host's
// settings say; Alt+Enter switches, back to the window's last size.
#pragma once

#include <SDL.h>

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "device/desktop/host_settings.h"
#include "device/desktop/picture_scale.h"
#include "device/screen.h"

namespace haybop {

class Window {
 public:
  // Full screen or not, and a window's size (0 x 0: one to fit the desktop).
  explicit Window(const HostSettings& start);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Starts SDL's video and opens the window; on failure says why in reason
  // and leaves nothing open.
  bool Open(std::string& reason);
  // Closes the window and SDL's video, noting its state first; safe to call twice.
  void Close();
  // Full screen or not and the window's last size, as the player left them.
  void NoteState(HostSettings& settings) const;
  bool IsOpen() const { return window_ != nullptr; }

  // One display refresh.
  std::int64_t RefreshUs() const { return refreshUs_; }
  void ToggleFullscreen();
  // The renderer lost its textures; they are made again at the next Show.
  void DropTextures();
  // width x height colour indices through colors (0xAARRGGBB), fitted to
  // the window, then presented; of them only changed is new since the last
  // showing (all of the picture after the window changed: then the whole
  // window is shown).
  void Show(std::span<const std::uint8_t> pixels, const std::array<std::uint32_t, 16>& colors,
            int width, int height, const Area& changed);
  // Whether the picture goes straight to the window's pixels.
  bool OnSurface() const { return surface_; }
  // The desktop's picture for the window: size x size pixels of 0xAARRGGBB.
  void SetIcon(std::span<const std::uint32_t> pixels, int size);
  // Shows text as the window's title until untilUs, then the title again.
  void FlashTitle(const std::string& text, std::int64_t untilUs);
  void RestoreTitleIfDue(std::int64_t nowUs);

 private:
  bool EnsureTextures(int width, int height, int stageWidth, int stageHeight);
  bool OpenSurface();
  void ShowOnSurface(std::span<const std::uint8_t> pixels,
                     const std::array<std::uint32_t, 16>& colors, int width, int height,
                     const Area& changed);
  void ShowWithRenderer(std::span<const std::uint8_t> pixels,
                        const std::array<std::uint32_t, 16>& colors, int width, int height);
  // Reads full screen and the window's size off SDL, while it is open.
  void ReadState();

  bool videoUp_ = false;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* source_ = nullptr;  // the picture at its own size
  SDL_Texture* stage_ = nullptr;   // the picture at a whole multiple of it
  int stageWidth_ = 0, stageHeight_ = 0;
  bool targets_ = false;
  bool surface_ = false;  // shown on the window surface, not by the renderer
  PictureScaler scaler_;
  std::vector<std::uint32_t> argb_;  // the renderer's picture, as pixels
  std::int64_t refreshUs_ = 16667;
  bool fullscreen_;
  bool sized_;                                      // the window's size was given or has been seen
  int windowedWidth_ = 960, windowedHeight_ = 720;  // the size Alt+Enter gives
  std::int64_t titleUntilUs_ = -1;                  // a flashed title shows until then
};

}  // namespace haybop

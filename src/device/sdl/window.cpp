#include "device/sdl/window.h"

#include <SDL_syswm.h>

#include <algorithm>
#include <cstring>

#include "device/desktop/process_guard.h"
#include "device/host/picture_fit.h"
#include "device/screen.h"

namespace haybop {

namespace {

constexpr char kTitle[] = "Haybop";

// Sets our way out for a lost X display; below.
void GuardDisplay();

// SDL falls back on drivers that draw nowhere; a game nobody can see has
// not opened, so unless SDL_VIDEODRIVER asks for one, only real displays
// count. Set but empty, it asks for none, as SDL itself reads it; but SDL
// lets the variable outrank an ordinary hint, so the driver tried is named
// with the overriding priority.
bool StartVideo(std::string& reason) {
  const char* chosen = SDL_getenv("SDL_VIDEODRIVER");
  if (chosen != nullptr && *chosen != '\0') {
    if (std::strcmp(chosen, "x11") == 0) GuardDisplay();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) return true;
    reason = SDL_GetError();
    return false;
  }
  std::string tried;
  auto note = [&tried](const std::string& text) { tried += (tried.empty() ? "" : "; ") + text; };
  for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
    const std::string name = SDL_GetVideoDriver(i);
    if (name == "offscreen" || name == "dummy" || name == "evdev") continue;
    // Asking a display server that is not there only fills the terminal with complaints.
    if (name == "x11" && SDL_getenv("DISPLAY") == nullptr) {
      note("no X display (DISPLAY is not set)");
      continue;
    }
    if (name == "wayland" && SDL_getenv("WAYLAND_DISPLAY") == nullptr) {
      note("no Wayland display (WAYLAND_DISPLAY is not set)");
      continue;
    }
    if (name == "x11") GuardDisplay();
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, name.c_str(), SDL_HINT_OVERRIDE);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) return true;
    note(name + ": " + SDL_GetError());
  }
  SDL_ResetHint(SDL_HINT_VIDEODRIVER);
  reason = tried.empty() ? "no video driver" : tried;
  return false;
}

// Whether a surface's pixels are 32-bit words laid out as 0x..RRGGBB, as
// the picture's are; where they are not, a renderer converts.
bool IsArgb(const SDL_Surface* surface) {
  const SDL_PixelFormat* format = surface->format;
  return format != nullptr && format->BytesPerPixel == 4 && format->Rmask == 0xFF0000U &&
         format->Gmask == 0xFF00U && format->Bmask == 0xFFU && surface->pitch % 4 == 0;
}

constexpr char kDisplayLost[] = "haybop: the connection to the display was lost\n";

// Xlib calls this when its connection to the X server breaks (the server
// went away), from whichever call found out. Xlib's manual says such a
// handler must not return: the connection cannot be used again, and Xlib
// ends the process itself after a handler that returns, with a complaint of
// its own. So: one line of ours, and out with status 1. Only
// async-signal-safe calls, as other threads may be anywhere.
int OnDisplayLost(void* /*display*/) {
  LeaveAtOnce(kDisplayLost, 1);
}

// SDL loads Xlib itself and leaves the handler for a lost connection to
// us; it is set through the library SDL loads, before SDL first talks to
// the server, and again after, in case SDL put its own in place meanwhile.
void GuardDisplay() {
  // Kept loaded for good: the handler must outlive any unloading by SDL.
  static void* const xlib = SDL_LoadObject("libX11.so.6");
  if (xlib == nullptr) return;
  using Handler = int (*)(void*);  // Xlib's takes a Display *
  using SetHandler = Handler (*)(Handler);
  const auto set = reinterpret_cast<SetHandler>(SDL_LoadFunction(xlib, "XSetIOErrorHandler"));
  if (set != nullptr) set(&OnDisplayLost);
}

// Not every library on the connection lets Xlib find out: the GL driver
// talks to the server on its own and, given no answer from a server that
// has gone, can fault inside the renderer's creation. So while the window
// is open, a fault while its connection has hung up is the display lost.
void WatchConnection(SDL_Window* window) {
  static void* const xlib = SDL_LoadObject("libX11.so.6");
  if (xlib == nullptr) return;
  using ConnectionNumber = int (*)(void*);  // Xlib's takes a Display *
  const auto number =
      reinterpret_cast<ConnectionNumber>(SDL_LoadFunction(xlib, "XConnectionNumber"));
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (number != nullptr && SDL_GetWindowWMInfo(window, &info) == SDL_TRUE &&
      info.subsystem == SDL_SYSWM_X11 && info.info.x11.display != nullptr) {
    LeaveOnFaultIfHungUp(number(info.info.x11.display), kDisplayLost, 1);
  }
}

}  // namespace

Window::Window(const HostSettings& start)
    : fullscreen_(start.fullscreen), sized_(start.windowWidth > 0 && start.windowHeight > 0) {
  if (sized_) {
    windowedWidth_ = start.windowWidth;
    windowedHeight_ = start.windowHeight;
  }
}

Window::~Window() {
  Close();
}

bool Window::Open(std::string& reason) {
  if (IsOpen()) return true;
  SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
  // The name the desktop and its sound mixer show for us.
  SDL_SetHint(SDL_HINT_APP_NAME, kTitle);
  if (!StartVideo(reason)) return false;
  videoUp_ = true;
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver != nullptr && std::strcmp(driver, "x11") == 0) GuardDisplay();
  SDL_DisplayMode desktop{};
  int fitWidth = 960, fitHeight = 720;
  if (SDL_GetDesktopDisplayMode(0, &desktop) == 0) {
    // The size Alt+Enter goes back to: most of the desktop, at a whole scale where it can be.
    const PictureLayout fit =
        FitPicture(desktop.w * 4 / 5, desktop.h * 4 / 5, kScreenWidth, kScreenHeight);
    if (fit.width >= 320) {
      fitWidth = fit.width;
      fitHeight = fit.height;
    }
    if (desktop.refresh_rate > 0) refreshUs_ = 1000000 / desktop.refresh_rate;
  }
  // A remembered size, unless the desktop has since become too small for it.
  const bool fits = desktop.w <= 0 || (windowedWidth_ <= desktop.w && windowedHeight_ <= desktop.h);
  if (!sized_ || !fits) {
    windowedWidth_ = fitWidth;
    windowedHeight_ = fitHeight;
    sized_ = false;  // nothing to remember until the player sees the window
  }
  // Full screen, the window is made as large as the desktop: where no
  // window manager turns it into a full-screen window, it still covers all
  // that the renderer draws on. Hidden until the renderer is there: a
  // renderer may replace the window it is given, and the desktop should
  // see only the one that stays.
  const int createWidth = fullscreen_ && desktop.w > 0 ? desktop.w : windowedWidth_;
  const int createHeight = fullscreen_ && desktop.h > 0 ? desktop.h : windowedHeight_;
  window_ = SDL_CreateWindow(kTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, createWidth,
                             createHeight,
                             SDL_WINDOW_HIDDEN | (fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) |
                                 SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (window_ != nullptr) WatchConnection(window_);
  surface_ = window_ != nullptr && OpenSurface();
  if (window_ != nullptr && !surface_) {
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_TARGETTEXTURE);
    if (renderer_ == nullptr) renderer_ = SDL_CreateRenderer(window_, -1, 0);
  }
  if (window_ == nullptr || (!surface_ && renderer_ == nullptr)) {
    reason = SDL_GetError();
    Close();
    return false;
  }
  SDL_RendererInfo info{};
  targets_ = renderer_ != nullptr && SDL_GetRendererInfo(renderer_, &info) == 0 &&
             (info.flags & SDL_RENDERER_TARGETTEXTURE) != 0 &&
             SDL_RenderTargetSupported(renderer_) == SDL_TRUE;
  SDL_DisplayMode shown{};
  if (SDL_GetWindowDisplayMode(window_, &shown) == 0 && shown.refresh_rate > 0) {
    refreshUs_ = 1000000 / shown.refresh_rate;
  }
  SDL_SetWindowMinimumSize(window_, HostSettings::kMinWindowWidth, HostSettings::kMinWindowHeight);
  SDL_ShowWindow(window_);
  SDL_ShowCursor(fullscreen_ ? SDL_DISABLE : SDL_ENABLE);
  return true;
}

bool Window::OpenSurface() {
  const char* asked = SDL_getenv("SDL_RENDER_DRIVER");
  if (asked != nullptr && *asked != '\0') return false;
  // The display's own pixels, not a renderer's texture standing in for them.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  const SDL_Surface* surface = SDL_GetWindowSurface(window_);
  return surface != nullptr && IsArgb(surface);
}

void Window::ReadState() {
  if (window_ == nullptr) return;
  fullscreen_ = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
  if (fullscreen_) return;
  int width = 0, height = 0;
  SDL_GetWindowSize(window_, &width, &height);
  if (width <= 0 || height <= 0) return;
  windowedWidth_ = std::clamp(width, HostSettings::kMinWindowWidth, HostSettings::kMaxWindowSide);
  windowedHeight_ =
      std::clamp(height, HostSettings::kMinWindowHeight, HostSettings::kMaxWindowSide);
  sized_ = true;
}

void Window::NoteState(HostSettings& settings) const {
  settings.fullscreen = fullscreen_;
  if (!sized_) return;
  settings.windowWidth = windowedWidth_;
  settings.windowHeight = windowedHeight_;
}

void Window::Close() {
  ReadState();
  DropTextures();
  if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
  if (window_ != nullptr) SDL_DestroyWindow(window_);
  renderer_ = nullptr;
  window_ = nullptr;
  LeaveOnFaultIfHungUp(-1, kDisplayLost, 1);
  if (videoUp_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  videoUp_ = false;
}

void Window::ToggleFullscreen() {
  if (window_ == nullptr) return;
  ReadState();  // the size the player last gave the window, to come back to
  const bool full = fullscreen_;
  SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  if (full) {
    // The window was made desktop-sized; back to the smaller window.
    SDL_SetWindowSize(window_, windowedWidth_, windowedHeight_);
    SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    sized_ = true;
  }
  SDL_ShowCursor(full ? SDL_ENABLE : SDL_DISABLE);
  fullscreen_ = !full;
}

void Window::DropTextures() {
  if (stage_ != nullptr) SDL_DestroyTexture(stage_);
  if (source_ != nullptr) SDL_DestroyTexture(source_);
  stage_ = source_ = nullptr;
}

bool Window::EnsureTextures(int width, int height, int stageWidth, int stageHeight) {
  int w = 0, h = 0;
  if (source_ != nullptr &&
      (SDL_QueryTexture(source_, nullptr, nullptr, &w, &h) != 0 || w != width || h != height)) {
    SDL_DestroyTexture(source_);
    source_ = nullptr;
  }
  if (source_ == nullptr) {
    source_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                width, height);
    if (source_ == nullptr) return false;
    SDL_SetTextureScaleMode(source_, SDL_ScaleModeNearest);
  }
  if (!targets_) return true;
  if (stage_ != nullptr && (stageWidth_ != stageWidth || stageHeight_ != stageHeight)) {
    SDL_DestroyTexture(stage_);
    stage_ = nullptr;
  }
  if (stage_ == nullptr) {
    stage_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                               stageWidth, stageHeight);
    if (stage_ == nullptr) {
      targets_ = false;  // one stage, nearest only
      return true;
    }
    SDL_SetTextureScaleMode(stage_, SDL_ScaleModeLinear);
    stageWidth_ = stageWidth;
    stageHeight_ = stageHeight;
  }
  return true;
}

void Window::Show(std::span<const std::uint8_t> pixels, const std::array<std::uint32_t, 16>& colors,
                  int width, int height, const Area& changed) {
  if (width <= 0 || height <= 0 || pixels.size() < static_cast<std::size_t>(width) * height) return;
  if (surface_) {
    ShowOnSurface(pixels, colors, width, height, changed);
  } else {
    ShowWithRenderer(pixels, colors, width, height);
  }
}

void Window::ShowOnSurface(std::span<const std::uint8_t> pixels,
                           const std::array<std::uint32_t, 16>& colors, int width, int height,
                           const Area& changed) {
  if (window_ == nullptr) return;
  // SDL makes the surface afresh after the window's size changed.
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (surface == nullptr || !IsArgb(surface) || surface->w <= 0 || surface->h <= 0) return;
  const bool refit = scaler_.Fit(surface->w, surface->h, width, height);
  const bool whole = refit || (changed.left <= 0 && changed.top <= 0 &&
                               changed.right >= width - 1 && changed.bottom >= height - 1);
  const TargetRect rect =
      whole ? scaler_.Whole()
            : scaler_.Reach(changed.left, changed.top, changed.right, changed.bottom);
  if (!whole && rect.Empty()) return;
  if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return;
  auto* target = static_cast<std::uint32_t*>(surface->pixels);
  const int pitch = surface->pitch / static_cast<int>(sizeof(std::uint32_t));
  if (refit) scaler_.DrawBars(target, pitch);
  scaler_.Draw(pixels, colors, target, pitch, rect);
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  if (whole) {
    // Uncovered or resized: the display needs all of it, bars and all.
    SDL_UpdateWindowSurface(window_);
  } else {
    const SDL_Rect update{rect.x, rect.y, rect.width, rect.height};
    SDL_UpdateWindowSurfaceRects(window_, &update, 1);
  }
}

void Window::ShowWithRenderer(std::span<const std::uint8_t> indices,
                              const std::array<std::uint32_t, 16>& colors, int width, int height) {
  if (renderer_ == nullptr) return;
  argb_.resize(static_cast<std::size_t>(width) * height);
  for (std::size_t i = 0; i < argb_.size(); ++i) argb_[i] = colors[indices[i] & 15U];
  const std::span<const std::uint32_t> pixels = argb_;
  int outWidth = 0, outHeight = 0;
  if (SDL_GetRendererOutputSize(renderer_, &outWidth, &outHeight) != 0) return;
  const PictureLayout layout = FitPicture(outWidth, outHeight, width, height);
  if (!EnsureTextures(width, height, layout.stageWidth, layout.stageHeight)) return;
  SDL_UpdateTexture(source_, nullptr, pixels.data(),
                    width * static_cast<int>(sizeof(std::uint32_t)));

  const SDL_Rect target{layout.x, layout.y, layout.width, layout.height};
  const bool exact = layout.stageWidth == layout.width && layout.stageHeight == layout.height;
  if (targets_ && stage_ != nullptr && !exact) {
    // Whole-number repeats first, then the one blended step to the target.
    SDL_SetRenderTarget(renderer_, stage_);
    SDL_RenderCopy(renderer_, source_, nullptr, nullptr);
    SDL_SetRenderTarget(renderer_, nullptr);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, stage_, nullptr, &target);
  } else {
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, source_, nullptr, &target);
  }
  SDL_RenderPresent(renderer_);
}

void Window::SetIcon(std::span<const std::uint32_t> pixels, int size) {
  if (window_ == nullptr || size <= 0 || pixels.size() < static_cast<std::size_t>(size) * size) {
    return;
  }
  // SDL copies the pixels, so the surface need only live for the call.
  SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(
      const_cast<std::uint32_t*>(pixels.data()), size, size, 32,
      size * static_cast<int>(sizeof(std::uint32_t)), SDL_PIXELFORMAT_ARGB8888);
  if (icon == nullptr) return;
  SDL_SetWindowIcon(window_, icon);
  SDL_FreeSurface(icon);
}

void Window::FlashTitle(const std::string& text, std::int64_t untilUs) {
  if (window_ == nullptr) return;
  SDL_SetWindowTitle(window_, text.c_str());
  titleUntilUs_ = untilUs;
}

void Window::RestoreTitleIfDue(std::int64_t nowUs) {
  if (window_ == nullptr || titleUntilUs_ < 0 || nowUs < titleUntilUs_) return;
  SDL_SetWindowTitle(window_, kTitle);
  titleUntilUs_ = -1;
}

}  // namespace haybop

// The least a program can do to show a frame where the game shows its
// title: SDL's video, a window made as the game makes it (hidden, full
// screen at the desktop's size, resizable), one frame of the title's sky at
// 4:3 in it, shown, and then nothing until it is ended.
//
//   haybop_start_floor surface    the frame written into the window's own
//                                 pixels, as the game shows its picture
//   haybop_start_floor renderer   the frame drawn by SDL's default renderer,
//                                 as the game did before
#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

constexpr std::uint32_t kSky = 0xFF0000AAU;  // the title's first colour
constexpr int kWidth = 640, kHeight = 350;

// The game's fit at a whole-number height, enough for a floor.
SDL_Rect Fit(int w, int h) {
  int height = std::min(h, w * 3 / 4);
  const int whole = height / kHeight;
  if (whole >= 1 && whole * kHeight * 100 >= height * 90) height = whole * kHeight;
  const int width = std::min(w, (height * 4 + 1) / 3);
  return SDL_Rect{(w - width) / 2, (h - height) / 2, width, height};
}

}  // namespace

int main(int argc, char** argv) {
  const bool surface = argc > 1 && std::strcmp(argv[1], "surface") == 0;
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "start_floor: %s\n", SDL_GetError());
    return 1;
  }
  SDL_DisplayMode desktop{};
  SDL_GetDesktopDisplayMode(0, &desktop);
  SDL_Window* window = SDL_CreateWindow("Haybop", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                        desktop.w, desktop.h,
                                        SDL_WINDOW_HIDDEN | SDL_WINDOW_FULLSCREEN_DESKTOP |
                                            SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (window == nullptr) {
    std::fprintf(stderr, "start_floor: %s\n", SDL_GetError());
    return 1;
  }
  // Made while the window is hidden, as the game does: a renderer may put
  // a window of its own in place of the first.
  SDL_Surface* pixels = nullptr;
  SDL_Renderer* renderer = nullptr;
  if (surface) {
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    pixels = SDL_GetWindowSurface(window);
  } else {
    SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
    renderer = SDL_CreateRenderer(window, -1, 0);
  }
  if (pixels == nullptr && renderer == nullptr) {
    std::fprintf(stderr, "start_floor: %s\n", SDL_GetError());
    return 1;
  }
  SDL_ShowWindow(window);
  if (surface) {
    pixels = SDL_GetWindowSurface(window);
    SDL_FillRect(pixels, nullptr, 0);
    const SDL_Rect fit = Fit(pixels->w, pixels->h);
    SDL_FillRect(pixels, &fit, kSky);
    SDL_UpdateWindowSurface(window);
  } else {
    SDL_Texture* texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888,
                                             SDL_TEXTUREACCESS_STREAMING, kWidth, kHeight);
    const std::vector<std::uint32_t> sky(kWidth * kHeight, kSky);
    SDL_UpdateTexture(texture, nullptr, sky.data(), kWidth * 4);
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer, &w, &h);
    const SDL_Rect fit = Fit(w, h);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    SDL_RenderCopy(renderer, texture, nullptr, &fit);
    SDL_RenderPresent(renderer);
  }
  // Shown; now only what keeps a window alive, until the measure ends it.
  for (;;) {
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, 500) && event.type == SDL_QUIT) break;
  }
  SDL_Quit();
  return 0;
}

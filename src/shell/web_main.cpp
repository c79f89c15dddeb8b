// The game's entry in a browser page: a card until the player's first key
// or click (which lets the page make sound), then the game until it ends,
// then a card that offers another game. Every way out goes through
// Shutdown, so the page always shows one of its cards afterwards.
#include <exception>
#include <iostream>

#include "device/platform.h"
#include "device/web/web_platform.h"
#include "shell/startup.h"

int main() {
  auto card = haybop::WebPlatform::Card::kStart;
  for (;;) {
    haybop::WebPlatform::WaitForPlayer(card);
    haybop::WebPlatform platform;
    haybop::InstallPlatform(&platform);
    try {
      haybop::RunGame();
    } catch (const haybop::ProgramExit&) {
    } catch (const std::exception& error) {
      std::cerr << "haybop: " << error.what() << std::endl;
    } catch (...) {
      std::cerr << "haybop: stopped by an unexpected error" << std::endl;
    }
    platform.Shutdown();
    haybop::InstallPlatform(nullptr);
    card = haybop::WebPlatform::Card::kEnded;
  }
}

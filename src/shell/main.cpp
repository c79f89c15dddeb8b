// The game's entry: the desktop platform, then the game until it ends. Every
// way out goes through Shutdown, so the window and the audio close cleanly.
#include <exception>
#include <iostream>

#include "device/platform.h"
#include "device/sdl/sdl_platform.h"
#include "shell/startup.h"

int main() {
  haybop::SdlPlatform platform;
  haybop::InstallPlatform(&platform);
  int status = 1;
  try {
    haybop::RunGame();
  } catch (const haybop::ProgramExit& exit) {
    status = exit.code;
  } catch (const std::exception& error) {
    std::cerr << "haybop: " << error.what() << std::endl;
  } catch (...) {
    std::cerr << "haybop: stopped by an unexpected error" << std::endl;
  }
  platform.Shutdown();
  haybop::InstallPlatform(nullptr);
  return status;
}

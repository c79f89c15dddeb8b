// The game's entry: the desktop platform, then the game until it ends. The
// window keeps this thread and the game runs on one of its own; every way
// out goes through Shutdown, so the window and the audio close cleanly.
#include <exception>
#include <iostream>

#include "device/host/process_guard.h"
#include "device/platform.h"
#include "device/sdl/sdl_platform.h"
#include "shell/startup.h"

int main() {
  // Before anything opens a file or a connection.
  haybop::OpenStandardStreams();
  haybop::IgnoreBrokenPipes();
  haybop::SdlPlatform platform;
  // The window's icon, made from the game's art, is given here with
  // platform.SetWindowIcon(pixels, size) once there is one.
  haybop::InstallPlatform(&platform);
  const int status = platform.Run([] {
    try {
      haybop::RunGame();
    } catch (const haybop::ProgramExit& exit) {
      return exit.code;
    } catch (const std::exception& error) {
      std::cerr << "haybop: " << error.what() << std::endl;
    } catch (...) {
      std::cerr << "haybop: stopped by an unexpected error" << std::endl;
    }
    return 1;
  });
  platform.Shutdown();
  haybop::InstallPlatform(nullptr);
  return status;
}

// Draws the README's pictures into one folder and the desktop icons into
// another, or writes the window's icon as a C++ source for the build.
// Usage: haybop_pictures <pictures folder> <icon folder> <icon grids folder>
//        haybop_pictures --window-icon <size> <icon grids folder> <source file>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "icon.h"
#include "pictures.h"

namespace {

// Returns 2 for a bad size and 1 when the grid cannot be used or the source cannot be written.
int WriteWindowIcon(const std::string& sizeText, const std::string& gridsDir,
                    const std::string& path) {
  using namespace haybop::pictures;
  // Stays 0 when std::stoi throws, so text that is no number, or one too large for an int, ends in
  // the range check.
  int size = 0;
  try {
    size = std::stoi(sizeText);
  } catch (const std::exception&) {
  }
  if (size <= 0 || size > 256) {
    std::fprintf(stderr, "not an icon size: %s\n", sizeText.c_str());
    return 2;
  }
  try {
    // The pixels are made before the output is opened, so a bad grid leaves an existing source
    // file untouched.
    const std::string source = WindowIconSource(IconArgb(size, gridsDir), size);
    std::ofstream file(path, std::ios::binary);
    file << source;
    // Flushing brings out write errors while they can still be reported; a failed open shows here
    // as well.
    if (!file.flush()) {
      std::fprintf(stderr, "could not write %s\n", path.c_str());
      return 1;
    }
  } catch (const std::runtime_error& error) {
    std::fprintf(stderr, "%s\n", error.what());
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace haybop::pictures;
  if (argc == 5 && std::string(argv[1]) == "--window-icon")
    return WriteWindowIcon(argv[2], argv[3], argv[4]);
  if (argc != 4) {
    std::fprintf(stderr,
                 "usage: %s <pictures folder> <icon folder> <icon grids folder>\n"
                 "       %s --window-icon <size> <icon grids folder> <source file>\n",
                 argv[0], argv[0]);
    return 2;
  }
  const std::string dir = argv[1];
  // Folders that already exist are no error.
  for (const char* folder : {argv[1], argv[2]}) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) {
      std::fprintf(stderr, "cannot make %s: %s\n", folder, error.message().c_str());
      return 1;
    }
  }

  std::string why;
  Shot shot;
  // Searched for before any picture is drawn, because DrawShotAndScore replays this shot.
  if (!FindBarnHit(shot)) {
    std::fprintf(stderr,
                 "no shot of Farmer Dan's hit Farmer Stan's barn on the landscapes tried\n");
    return 1;
  }
  std::printf("shot: landscape seed %u, angle %d, speed %d\n", shot.seed, shot.angle, shot.speed);

  // The chain stops at the first failure, so why holds that step's message. Pictures already
  // written stay in the folder.
  const bool ok = DrawTitle(dir, why) && DrawInstructions(dir, why) && DrawMenu(dir, why) &&
                  DrawShotAndScore(shot, dir, why) && WriteIcons(argv[2], argv[3], why);
  if (!ok) {
    std::fprintf(stderr, "%s\n", why.c_str());
    return 1;
  }
  return 0;
}

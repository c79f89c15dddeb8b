// Draws the README's pictures into one folder and the desktop icons into another.
// Usage: haybop_pictures <pictures folder> <icon folder>
#include <cstdio>
#include <filesystem>
#include <string>

#include "pictures.h"

int main(int argc, char** argv) {
  using namespace haybop::pictures;
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s <pictures folder> <icon folder>\n", argv[0]);
    return 2;
  }
  const std::string dir = argv[1];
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
  if (!FindBarnHit(shot)) {
    std::fprintf(stderr,
                 "no shot of Farmer Dan's hit Farmer Stan's barn on the landscapes tried\n");
    return 1;
  }
  std::printf("shot: landscape seed %u, angle %d, speed %d\n", shot.seed, shot.angle, shot.speed);

  const bool ok = DrawTitle(dir, why) && DrawInstructions(dir, why) && DrawMenu(dir, why) &&
                  DrawShotAndScore(shot, dir, why) && WriteIcons(argv[2], why);
  if (!ok) {
    std::fprintf(stderr, "%s\n", why.c_str());
    return 1;
  }
  return 0;
}

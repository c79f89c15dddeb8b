// The README's pictures and the desktop icon, made by playing the real game
// routines on the virtual platform with scripted keys.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace haybop::pictures {

// Page 0 of the installed platform as the monitors of the day showed it:
// the 350 lines stretched to a 640 x 480 picture, rows repeated, no blur.
std::vector<std::uint8_t> PageAt4By3(int page = 0);
bool SavePicture(const std::string& path);

// One shot of Farmer Dan's in a two-player match.
struct Shot {
  std::uint32_t seed = 0;  // the clock reading the match is seeded from
  int angle = 0;
  int speed = 0;
};

// A shot of Farmer Dan's that destroys Farmer Stan's barn, found by trying
// shots on a few landscapes; false if none was found.
bool FindBarnHit(Shot& found);

// Each writes one picture into dir; false on failure, with the reason in why.
bool DrawTitle(const std::string& dir, std::string& why);
bool DrawInstructions(const std::string& dir, std::string& why);
bool DrawMenu(const std::string& dir, std::string& why);
// The cow at the top of its arc, then the score box after it hit the barn.
bool DrawShotAndScore(const Shot& shot, const std::string& dir, std::string& why);

// The sizes of the PNG icons, in pixels a side.
inline constexpr int kIconSizes[] = {16, 24, 32, 48, 64, 128, 256};

// The icon (icon.h) into dir: haybop.svg and haybop-<size>.png for each of
// kIconSizes, the hand-drawn sizes from the grids in gridsDir.
bool WriteIcons(const std::string& dir, const std::string& gridsDir, std::string& why);

}  // namespace haybop::pictures

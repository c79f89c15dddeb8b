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

// The icon: Farmer Dan's barn with a cow sailing over it, the sky left
// transparent. Into dir: haybop.svg, one square per pixel, and
// haybop-64.png, haybop-128.png and haybop-256.png.
bool WriteIcons(const std::string& dir, std::string& why);

}  // namespace haybop::pictures

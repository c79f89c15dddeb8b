// Draws the artwork as PNG files to look at.
//
//   haybop_artsheet <output dir> [folder holding FARM.SHP and FARM.PAL]
//
// Writes sheet.png (the 450 x 150 picture, 6 times enlarged), one enlarged
// PNG per sprite under sprites/, and page.png / page_4x3.png: the sprites
// where the game puts them, at real size and stretched as a 4:3 screen
// shows the 640 x 350 mode.
#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "artwork/artwork.h"
#include "artwork/sprites.h"
#include "device/graph.h"
#include "device/palette.h"
#include "device/virtual/png.h"
#include "device/virtual/virtual_platform.h"
#include "farm/colors.h"
#include "farm/geometry.h"
#include "screens/menu.h"

namespace {

using namespace haybop;

constexpr std::array<const char*, kSpriteCount> kNames = {
    "barn_dan",           "barn_stan",         "face_dan",       "face_dan_lost",
    "face_dan_won",       "face_stan",         "face_stan_lost", "face_stan_won",
    "face_dan_aiming",    "face_dan_own_goal", "face_dan_gloat", "face_stan_aiming",
    "face_stan_own_goal", "face_stan_gloat",   "cow_east",       "cow_west"};

// An area of a page through the palette, each pixel sx wide; rows are
// repeated so that the picture is `outHeight` rows high (nearest row).
bool SaveArea(const std::string& path, int page, int x0, int y0, int w, int h, int sx,
              int outHeight) {
  const Screen& screen = ActiveScreen();
  const int outWidth = w * sx;
  std::vector<std::uint8_t> rgb(static_cast<std::size_t>(outWidth) * outHeight * 3);
  std::size_t at = 0;
  for (int oy = 0; oy < outHeight; ++oy) {
    const int y = y0 + static_cast<int>(static_cast<long>(oy) * h / outHeight);
    for (int ox = 0; ox < outWidth; ++ox) {
      const int x = x0 + ox / sx;
      const std::uint8_t index = screen.pages[static_cast<std::size_t>(page)]
                                             [static_cast<std::size_t>(y * kScreenWidth + x)];
      const Rgb c = EgaToRgb(screen.palette[index]);
      rgb[at++] = c.r;
      rgb[at++] = c.g;
      rgb[at++] = c.b;
    }
  }
  return WritePng(path, outWidth, outHeight, rgb);
}

// The stretch of the 4:3 screen: 350 rows shown as tall as 480 would be.
int FourByThreeRows(int rows, int scale) {
  return (rows * scale * 480 + 175) / 350;
}

void DrawPage() {
  const int mx = GetMaxX(), my = GetMaxY();
  SetFillStyle(SolidFill, kSkyColor);
  Bar(0, 0, mx, my);
  // Hills: both plateaus at different levels and a hill between them.
  SetFillStyle(SolidFill, kHillsColor);
  const int danGround = 300, stanGround = 282;
  Bar(0, danGround, 104, my);
  const int peak = 262;
  for (int x = 105; x < 535; ++x) {
    const int y = x < 320 ? danGround + (peak - danGround) * (x - 105) / 215
                          : peak + (stanGround - peak) * (x - 320) / 215;
    Bar(x, y, x, my);
  }
  Bar(535, stanGround, mx, my);
  PutSprite(BarnLeft(kFarmerDan), BarnTop(danGround), BarnDan);
  PutSprite(BarnLeft(kFarmerStan), BarnTop(stanGround), BarnStan);
  // The corner portraits, Stan's while he types his launch values.
  const ScreenPoint danFace = PortraitSpot(kFarmerDan);
  const ScreenPoint stanFace = PortraitSpot(kFarmerStan);
  PutSprite(danFace.x, danFace.y, FaceDan);
  PutSprite(stanFace.x, stanFace.y, FaceStanAiming);
  SetColor(kWhiteColor);
  SetFillStyle(SolidFill, kFieldColor);
  Bar(mx - 123, 45, mx - 4, 69);
  Rectangle(mx - 123, 45, mx - 4, 69);
  SetTextStyle(DefaultFont, HorizDir, 1);
  OutTextXY(mx - 119, 48, "Angle :");
  Bar(mx - 55, 48, mx - 6, 56);
  OutTextXY(mx - 55, 48, "45");
  OutTextXY(mx - 119, 56, "Speed :");
  // Every face, Dan's row over Stan's, in the order of the reaction table.
  const std::array<SpriteId, 6> dan = {FaceDan,     FaceDanAiming,  FaceDanWon,
                                       FaceDanLost, FaceDanOwnGoal, FaceDanGloat};
  const std::array<SpriteId, 6> stan = {FaceStan,     FaceStanAiming,  FaceStanWon,
                                        FaceStanLost, FaceStanOwnGoal, FaceStanGloat};
  for (int i = 0; i < 6; ++i) {
    PutSprite(150 + i * 56, 10, dan[static_cast<std::size_t>(i)]);
    PutSprite(150 + i * 56, 64, stan[static_cast<std::size_t>(i)]);
  }
  // Cows in flight, and the wind arrow's colour.
  PutSprite(140, 200, CowEast);
  PutSprite(470, 180, CowWest);
  SetColor(kWindColor);
  Line(300, 128, 340, 128);
  Line(340, 128, 335, 124);
  Line(340, 128, 335, 132);
  // The score box and the texts in their colours.
  const int left = 218, top = 153;
  SetColor(kWhiteColor);
  SetFillStyle(SolidFill, kScoreBoxColor);
  Bar(left, top, left + 205, top + 45);
  Rectangle(left, top, left + 205, top + 45);
  OutTextXY(left + 4, top + 4, "Smooth move, Farmer Stan!");
  OutTextXY(left + 4, top + 12, "The score is now");
  OutTextXY(left + 4, top + 20, "Farmer Dan  :");
  OutTextXY(left + 116, top + 20, "4");
  OutTextXY(left + 4, top + 28, "Farmer Stan :");
  OutTextXY(left + 116, top + 28, "2");
  SetColor(kHighlightColor);
  OutTextXY(left + 4, top + 36, "Farmer Dan wins!!!");
  SetColor(kTagLineColor);
  OutTextXY(208, 210, "The game of udder destruction");
  SetColor(kKeyHelpColor);
  OutTextXY(208, 222, "   press any key to begin");
  // A menu line, dark edge first, and title letters.
  SetMenuTextStyle();
  SetColor(kBlackColor);
  OutTextXY(150, 232, "Farmer Dan goes first");
  SetColor(kHighlightColor);
  OutTextXY(151, 233, "Farmer Dan goes first");
  SetTextStyle(DefaultFont, HorizDir, 5);
  SetColor(kWhiteColor);
  OutTextXY(20, 140, "HAY");
  SetTextStyle(DefaultFont, HorizDir, 1);
  SetColor(kHighlightColor);
  Rectangle(0, 0, mx, my);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: %s <output dir> [folder holding FARM.SHP and FARM.PAL]\n",
                 argv[0]);
    return 2;
  }
  const std::filesystem::path out = std::filesystem::absolute(argv[1]);
  std::error_code error;
  std::filesystem::create_directories(out / "sprites", error);
  if (error) {
    std::fprintf(stderr, "cannot make %s: %s\n", out.c_str(), error.message().c_str());
    return 1;
  }
  if (argc == 3) {
    std::filesystem::current_path(argv[2], error);
    if (error) {
      std::fprintf(stderr, "cannot enter %s: %s\n", argv[2], error.message().c_str());
      return 1;
    }
  }

  ScopedVirtualPlatform vp;
  LoadArtwork();  // a missing file falls back to the built-in art, and says so

  bool ok = SaveArea((out / "sheet.png").string(), 1, 0, 0, 450, 150, 6, 150 * 6);
  for (int id = 0; id < kSpriteCount; ++id) {
    const SpriteRect& r = kSpriteRects[static_cast<std::size_t>(id)];
    const int w = r.x2 - r.x1 + 1, h = r.y2 - r.y1 + 1;
    const int scale = w > 20 ? 8 : 16;
    const std::string name = kNames[static_cast<std::size_t>(id)];
    ok = SaveArea((out / "sprites" / (name + ".png")).string(), 1, r.x1, r.y1, w, h, scale,
                  h * scale) &&
         ok;
    ok = SaveArea((out / "sprites" / (name + "_4x3.png")).string(), 1, r.x1, r.y1, w, h, scale,
                  FourByThreeRows(h, scale)) &&
         ok;
  }
  SetActivePage(0);
  DrawPage();
  ok = SaveArea((out / "page.png").string(), 0, 0, 0, 640, 350, 1, 350) && ok;
  ok = SaveArea((out / "page_4x3.png").string(), 0, 0, 0, 640, 350, 2, FourByThreeRows(350, 2)) &&
       ok;
  if (!ok) {
    std::fprintf(stderr, "could not write every picture into %s\n", out.c_str());
    return 1;
  }
  std::printf("pictures written to %s\n", out.c_str());
  return 0;
}

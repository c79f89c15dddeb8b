#include "screens/menu.h"

#include <array>
#include <string>

#include "artwork/sprites.h"
#include "device/graph.h"
#include "device/keys.h"
#include "farm/colors.h"
#include "sound/sound.h"

namespace haybop {

namespace {

constexpr int kTextX = 155;
constexpr int kPointerX = 125;
constexpr int kPointerWidth = SpriteWidth(CowEast);
constexpr int kPointerHeight = SpriteHeight(CowEast);
constexpr int kItemGap = 50;
constexpr int kFirstPointerY = 95;
constexpr int kLastPointerY = 295;
// The pointer sits this far below the top of its item's text.
constexpr int kPointerDrop = 20;
constexpr int kItemHeight = 40;

constexpr int kFirstPlayerY = 75;
constexpr int kComputerY = 125;
constexpr int kPointsY = 175;
constexpr int kSoundY = 225;
constexpr int kBeginY = 275;

// Black first, then blue one pixel right and down: the dark edge lifts the
// big letters off the sky.
void DrawItem(int y, const std::string& text) {
  SetColor(kBlackColor);
  OutTextXY(kTextX, y, text);
  SetColor(kHighlightColor);
  OutTextXY(kTextX + 1, y + 1, text);
}

void RedrawItem(int y, const std::string& text) {
  SetFillStyle(SolidFill, kSkyColor);
  Bar(kTextX, y, GetMaxX() - 1, y + kItemHeight);
  DrawItem(y, text);
}

std::string FirstPlayerText(Player firstPlayer) {
  return firstPlayer == kFarmerDan ? "Farmer Dan goes first" : "Farmer Stan goes first";
}

std::string ComputerText(std::uint8_t computerMode) {
  switch (computerMode) {
    case kFarmerDan:
      return "Computer is Farmer Dan";
    case kFarmerStan:
      return "Computer is Farmer Stan";
    default:
      return "Two player game";
  }
}

std::string PointsText(std::uint16_t points) {
  return "Play to " + std::to_string(points) + " points";
}

std::string SoundText(bool on) {
  return on ? "Sound is on" : "Sound is off";
}

void MovePointer(int& pointerY, int step) {
  SetFillStyle(SolidFill, kSkyColor);
  Bar(kPointerX, pointerY, kPointerX + kPointerWidth - 1, pointerY + kPointerHeight - 1);
  pointerY += step;
  if (pointerY < kFirstPointerY) pointerY = kLastPointerY;
  if (pointerY > kLastPointerY) pointerY = kFirstPointerY;
  PutSprite(kPointerX, pointerY, CowEast);
}

}  // namespace

void SetMenuTextStyle() {
  SetTextStyle(TriplexFont, HorizDir, 4);
  // As big as the page allows: at 16/15 across the longest line ("Computer is
  // Farmer Stan", drawn twice a pixel apart) still ends inside the screen; at
  // 6/5 down the capitals are 25 rows high and the whole cell, descenders
  // included, fits the 40 rows a line's erase rectangle reaches.
  SetUserCharSize(16, 15, 6, 5);
}

void OptionsMenu(std::uint16_t& pointsToWin, std::uint8_t& computerMode, Player& firstPlayer) {
  FlushKeyboard();
  firstPlayer = kFarmerDan;
  pointsToWin = 5;
  computerMode = 0;
  SoundOn = true;

  const int maxX = GetMaxX();
  const int maxY = GetMaxY();
  SetFillStyle(SolidFill, kSkyColor);
  Bar(0, 0, maxX, maxY);
  SetColor(kWhiteColor);
  Rectangle(0, 0, maxX, maxY);
  PutSprite(25, 5, FaceDan);
  PutSprite(maxX - 75, 5, FaceStan);
  OutTextXY(7, 50, "Farmer Dan");
  OutTextXY(maxX - 100, 50, "Farmer Stan");

  SetMenuTextStyle();
  const std::array<std::pair<int, std::string>, 5> items = {{
      {kFirstPlayerY, FirstPlayerText(firstPlayer)},
      {kComputerY, ComputerText(computerMode)},
      {kPointsY, PointsText(pointsToWin)},
      {kSoundY, SoundText(SoundOn)},
      {kBeginY, "Begin"},
  }};
  for (const auto& [y, text] : items) DrawItem(y, text);

  int pointerY = kFirstPointerY;
  PutSprite(kPointerX, pointerY, CowEast);
  SetFillStyle(SolidFill, kSkyColor);

  bool done = false;
  while (!done) {
    const GameKey key = ReadGameKey();
    if (key.Extended()) {
      if (key.scan == kScanUp) MovePointer(pointerY, -kItemGap);
      if (key.scan == kScanDown) MovePointer(pointerY, kItemGap);
      continue;
    }
    if (key.ch != kKeyEnter) continue;
    switch (pointerY - kPointerDrop) {
      case kFirstPlayerY:
        firstPlayer = OtherFarmer(firstPlayer);
        RedrawItem(kFirstPlayerY, FirstPlayerText(firstPlayer));
        break;
      case kComputerY:
        computerMode = static_cast<std::uint8_t>(computerMode + 1 == 3 ? 0 : computerMode + 1);
        RedrawItem(kComputerY, ComputerText(computerMode));
        break;
      case kPointsY:
        pointsToWin = static_cast<std::uint16_t>(pointsToWin + 5 > 100 ? 5 : pointsToWin + 5);
        RedrawItem(kPointsY, PointsText(pointsToWin));
        break;
      case kSoundY:
        SoundOn = !SoundOn;
        RedrawItem(kSoundY, SoundText(SoundOn));
        break;
      default:
        done = true;
        break;
    }
  }
  SetTextStyle(DefaultFont, HorizDir, 1);
}

}  // namespace haybop

#include "screens/menu.h"

#include <array>
#include <cstddef>
#include <string>

#include "artwork/sprites.h"
#include "device/graph.h"
#include "device/keys.h"
#include "farm/colors.h"
#include "sound/sound.h"

namespace haybop {

namespace {

// The five lines of the menu, top to bottom, and the row of each line's text.
enum class MenuItem { FirstPlayer, Computer, Points, Sound, Begin };
struct MenuLine {
  MenuItem item;
  int y;
};
constexpr std::array<MenuLine, 5> kMenuLines = {{
    {MenuItem::FirstPlayer, 75},
    {MenuItem::Computer, 125},
    {MenuItem::Points, 175},
    {MenuItem::Sound, 225},
    {MenuItem::Begin, 275},
}};

constexpr int kTextX = 155;
// The erase rectangle of a line runs this far below the top of its text.
constexpr int kItemHeight = 40;
// The pointer is the cow, left of the texts and this far below the top of
// its line's text.
constexpr int kPointerX = 125;
constexpr int kPointerDrop = 20;
constexpr int kPointerWidth = SpriteWidth(CowEast);
constexpr int kPointerHeight = SpriteHeight(CowEast);

// The farmers' faces and names above the lines.
constexpr int kFaceTop = 5;
constexpr int kDanFaceX = 25;
constexpr int kStanFaceInset = 75;  // from GetMaxX
constexpr int kNameY = 50;
constexpr int kDanNameX = 7;
constexpr int kStanNameInset = 100;  // from GetMaxX

constexpr std::uint16_t kPointsStep = 5;
constexpr std::uint16_t kMostPoints = 100;
constexpr std::uint8_t kComputerModes = 3;  // two players, Dan, Stan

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

// The caller's options, changed in place as the player chooses.
struct Choices {
  std::uint16_t& pointsToWin;
  std::uint8_t& computerMode;
  Player& firstPlayer;
};

std::string ItemText(MenuItem item, const Choices& choices) {
  switch (item) {
    case MenuItem::FirstPlayer:
      return choices.firstPlayer == kFarmerDan ? "Farmer Dan goes first" : "Farmer Stan goes first";
    case MenuItem::Computer:
      switch (choices.computerMode) {
        case kFarmerDan:
          return "Computer is Farmer Dan";
        case kFarmerStan:
          return "Computer is Farmer Stan";
        default:
          return "Two player game";
      }
    case MenuItem::Points:
      return "Play to " + std::to_string(choices.pointsToWin) + " points";
    case MenuItem::Sound:
      return SoundOn ? "Sound is on" : "Sound is off";
    case MenuItem::Begin:
      break;
  }
  return "Begin";
}

int PointerY(std::size_t line) {
  return kMenuLines[line].y + kPointerDrop;
}

// The pointer runs round the five lines in a ring.
void MovePointer(std::size_t& line, bool down) {
  SetFillStyle(SolidFill, kSkyColor);
  const int y = PointerY(line);
  Bar(kPointerX, y, kPointerX + kPointerWidth - 1, y + kPointerHeight - 1);
  line = down ? (line + 1) % kMenuLines.size() : (line + kMenuLines.size() - 1) % kMenuLines.size();
  PutSprite(kPointerX, PointerY(line), CowEast);
}

// Changes the option a line stands for; false for "Begin", which changes
// nothing and ends the menu.
bool ChangeItem(MenuItem item, const Choices& choices) {
  switch (item) {
    case MenuItem::FirstPlayer:
      choices.firstPlayer = OtherFarmer(choices.firstPlayer);
      return true;
    case MenuItem::Computer:
      choices.computerMode = static_cast<std::uint8_t>((choices.computerMode + 1) % kComputerModes);
      return true;
    case MenuItem::Points:
      choices.pointsToWin = static_cast<std::uint16_t>(
          choices.pointsToWin + kPointsStep > kMostPoints ? kPointsStep
                                                          : choices.pointsToWin + kPointsStep);
      return true;
    case MenuItem::Sound:
      SoundOn = !SoundOn;
      return true;
    case MenuItem::Begin:
      break;
  }
  return false;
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
  Choices choices{pointsToWin, computerMode, firstPlayer};
  firstPlayer = kFarmerDan;
  pointsToWin = kPointsStep;
  computerMode = 0;
  SoundOn = true;

  const int maxX = GetMaxX();
  const int maxY = GetMaxY();
  SetFillStyle(SolidFill, kSkyColor);
  Bar(0, 0, maxX, maxY);
  SetColor(kWhiteColor);
  Rectangle(0, 0, maxX, maxY);
  PutSprite(kDanFaceX, kFaceTop, FaceDan);
  PutSprite(maxX - kStanFaceInset, kFaceTop, FaceStan);
  OutTextXY(kDanNameX, kNameY, "Farmer Dan");
  OutTextXY(maxX - kStanNameInset, kNameY, "Farmer Stan");

  SetMenuTextStyle();
  for (const MenuLine& line : kMenuLines) DrawItem(line.y, ItemText(line.item, choices));

  std::size_t pointed = 0;
  PutSprite(kPointerX, PointerY(pointed), CowEast);
  SetFillStyle(SolidFill, kSkyColor);

  bool done = false;
  while (!done) {
    const GameKey key = ReadGameKey();
    if (key.Extended()) {
      if (key.scan == kScanUp) MovePointer(pointed, false);
      if (key.scan == kScanDown) MovePointer(pointed, true);
      continue;
    }
    if (key.ch != kKeyEnter) continue;
    const MenuLine& line = kMenuLines[pointed];
    if (ChangeItem(line.item, choices)) {
      RedrawItem(line.y, ItemText(line.item, choices));
    } else {
      done = true;
    }
  }
  SetTextStyle(DefaultFont, HorizDir, 1);
}

}  // namespace haybop

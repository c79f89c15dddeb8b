// The title: the name spelt in six big letters with a fanfare after each,
// the key help, and the page of story and rules behind the I key.
#include "screens/title.h"

#include <array>
#include <cctype>
#include <string_view>

#include "artwork/sprites.h"
#include "device/graph.h"
#include "device/keys.h"
#include "device/platform.h"
#include "farm/colors.h"
#include "sound/sound.h"

namespace haybop {
namespace {

struct PlacedText {
  int x;
  int y;
  std::string_view text;
};

constexpr std::array<PlacedText, 6> kLetters = {{
    {225, 75, "H"},
    {305, 75, "A"},
    {385, 75, "Y"},
    {225, 125, "B"},
    {305, 125, "O"},
    {385, 125, "P"},
}};

constexpr int kTextX = 208;
constexpr std::string_view kTagLine = "The game of udder destruction";
constexpr std::string_view kCreditLine = "  a farmyard artillery duel, 2026";
constexpr std::string_view kKeyHelpBegin = "   press any key to begin";
constexpr std::string_view kKeyHelpInstructions = "    [I] for instructions";
constexpr std::string_view kKeyHelpExit = "[F10] exits game during play";

constexpr int kInstructionsX = 45;
constexpr std::array<PlacedText, 17> kInstructions = {{
    {kInstructionsX, 75, "Farmer Dan and Farmer Stan own adjoining farms where they both raise"},
    {kInstructionsX, 85, "dairy cows.  Somewhere along the border between their farms a new"},
    {kInstructionsX, 95, "breed of cow has developed, a bovine which the farmers have dubbed"},
    {kInstructionsX, 105, "the \"Cowboom.\"  These animals' digestive systems produce so much"},
    {kInstructionsX, 115, "methane that they explode upon impact with hard objects (such as the"},
    {kInstructionsX, 125, "ground).  The defense department has offered big bucks for the cows,"},
    {kInstructionsX, 135, "but Farmer Dan and Farmer Stan both claim sole ownership.  After"},
    {kInstructionsX, 145, "exhausting all peaceful alternatives, the farmers have begun to wage"},
    {kInstructionsX, 155, "war, using their homemade cowtapults to launch the explosive bovines"},
    {kInstructionsX, 165, "at one another."},
    {kInstructionsX, 185, "To set options for game play, use the arrow keys to move up and down"},
    {kInstructionsX, 195, "along the items, and press [Enter] to toggle an option."},
    {kInstructionsX, 215, "To launch your cow, simply enter an angle from 0 - 90 degrees and a"},
    {kInstructionsX, 225, "speed from 1 - 400 mph, pressing [Enter] after each.  When a cow"},
    {kInstructionsX, 235, "impacts a barn, it sets off a chain reaction with the other cows in"},
    {kInstructionsX, 245, "the barn, destroying it completely.  The first player to blow up the"},
    {kInstructionsX, 255, "designated number of his opponent's barns wins."},
}};
constexpr std::string_view kInstructionsClose = "   Press any key to begin";

void DrawFrameAndCorners() {
  SetFillStyle(SolidFill, kSkyColor);
  Bar(0, 0, GetMaxX(), GetMaxY());
  SetColor(kHighlightColor);
  Rectangle(0, 0, GetMaxX(), GetMaxY());
  PutSprite(2, 2, CowEast);
  PutSprite(GetMaxX() - 19, GetMaxY() - 13, CowWest);
  PutSprite(GetMaxX() - 52, 2, BarnDan);
  PutSprite(2, GetMaxY() - 52, BarnStan);
}

// A key already waiting silences the rest of the letters; it is not read
// here, only flushed afterwards, so it cannot answer the title by accident.
void SpellName() {
  SetColor(kWhiteColor);
  SetTextStyle(DefaultFont, HorizDir, 5);
  FlushKeyboard();
  for (const PlacedText& letter : kLetters) {
    OutTextXY(letter.x, letter.y, letter.text);
    if (!KeyPressed()) TitleFanfare();
  }
}

void DrawKeyHelp() {
  SetTextStyle(DefaultFont, HorizDir, 1);
  SetColor(kTagLineColor);
  OutTextXY(kTextX, 200, kTagLine);
  SetColor(kKeyHelpColor);
  OutTextXY(kTextX, 220, kCreditLine);
  OutTextXY(kTextX, 229, kKeyHelpBegin);
  OutTextXY(kTextX, GetMaxY() - 20, kKeyHelpInstructions);
  OutTextXY(kTextX, GetMaxY() - 10, kKeyHelpExit);
}

}  // namespace

void ShowTitle() {
  DrawFrameAndCorners();
  SpellName();
  DrawKeyHelp();
  FlushKeyboard();
  // ReadGameKey reads the scan code after a 0 and leaves through the exit
  // screen on F10; any other extended key simply starts the matches.
  const GameKey key = ReadGameKey();
  if (std::toupper(key.ch) == 'I') ShowInstructions();
}

void ShowInstructions() {
  SetFillStyle(SolidFill, kSkyColor);
  Bar(53, 53, GetMaxX() - 53, GetMaxY() - 53);
  Bar(kTextX, GetMaxY() - 20, 432, GetMaxY() - 1);
  SetColor(kWhiteColor);
  for (const PlacedText& line : kInstructions) OutTextXY(line.x, line.y, line.text);
  OutTextXY(kTextX, GetMaxY() - 10, kInstructionsClose);
  // The key that leaves stays waiting; the options menu flushes it.
  FlushKeyboard();
  WaitForKey();
}

}  // namespace haybop

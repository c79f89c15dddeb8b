/*
 * Awards the point by which half of the screen x lies in, then draws the box with the new totals.
 * A total that reaches pointsToWin starts the loser's animation and sets matchOver; otherwise
 * SweepUp runs. The totals must rise first, because LoserAnimation picks the loser by comparing
 * them.
 */
#include "battlefield/score.h"

#include <string>
#include <string_view>

#include "battlefield/blasts.h"
#include "device/graph.h"
#include "farm/colors.h"
#include "sound/sound.h"

namespace haybop {

void ShowScore(std::uint16_t& danScore, std::uint16_t& stanScore, int x, Player shooter,
               std::uint16_t pointsToWin, bool& matchOver) {
  // The point goes to the farmer whose barn still stands, own goals included.
  std::string_view message;
  // BarnBlast splits the screen by the same test, so faces and points agree.
  if (x < GetMaxX() / 2) {
    ++stanScore;
    message = shooter == kFarmerDan ? "Smooth move, Farmer Dan!" : "Farmer Stan scores!";
  } else {
    ++danScore;
    message = shooter == kFarmerDan ? "Farmer Dan scores!" : "Smooth move, Farmer Stan!";
  }

  const int cx = GetMaxX() / 2;
  const int cy = GetMaxY() / 2;
  const int left = cx - 101;
  const int top = cy - 21;
  const int right = cx + 104;
  const int bottom = cy + 24;
  SetColor(kWhiteColor);
  SetFillStyle(SolidFill, kScoreBoxColor);
  Bar(left, top, right, bottom);
  Rectangle(left, top, right, bottom);

  const int textX = left + 4;
  const int scoreX = left + 116;
  OutTextXY(textX, top + 4, message);
  OutTextXY(textX, top + 12, "The score is now");
  OutTextXY(textX, top + 20, "Farmer Dan  :");
  OutTextXY(scoreX, top + 20, std::to_string(danScore));
  OutTextXY(textX, top + 28, "Farmer Stan :");
  OutTextXY(scoreX, top + 28, std::to_string(stanScore));

  // Equality is enough while both scores start below pointsToWin, since a call adds one point to
  // one side.
  const bool danWins = danScore == pointsToWin;
  const bool stanWins = stanScore == pointsToWin;
  if (danWins || stanWins) {
    LoserAnimation(danScore, stanScore);
    VictoryRuns();
    matchOver = true;
  } else {
    SweepUp();
  }

  // The blast in LoserAnimation leaves the sky colour set, so the highlight is chosen only after
  // it.
  SetColor(kHighlightColor);
  if (danWins) OutTextXY(textX, top + 36, "Farmer Dan wins!!!");
  if (stanWins) OutTextXY(textX, top + 36, "Farmer Stan wins!!!");
}

}  // namespace haybop

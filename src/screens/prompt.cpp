#include "screens/prompt.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <string>
#include <system_error>

#include "artwork/sprites.h"
#include "device/graph.h"
#include "device/image.h"
#include "device/keys.h"
#include "farm/colors.h"
#include "farm/geometry.h"
#include "sound/sound.h"

namespace haybop {

namespace {

// The box opens under the shooter's portrait, over its bottom rows.
constexpr int kDanBoxX = 2;
constexpr int kStanBoxInset = 123;  // from GetMaxX
constexpr int kBoxTop = 45;
constexpr int kBoxWidth = 120;
constexpr int kBoxHeight = 25;
constexpr int kLabelDx = 4;
constexpr int kFieldDx = 68;
constexpr int kAngleY = 48;
constexpr int kSpeedY = 56;

constexpr int kFieldWidth = 50;
constexpr int kFieldHeight = 9;
constexpr std::size_t kMaxEntry = 7;
// Seven characters of the 8-pixel font are 56 wide, six more than the field
// clears; the seventh reaches past the box's right edge.
constexpr int kEntryWidth = static_cast<int>(kMaxEntry) * 8;

constexpr unsigned kDigitBeep = 100;
constexpr unsigned kBackspaceBeep = 30;
constexpr unsigned kAcceptBeep = 75;

// A piece of the screen kept to be put back as it was, cut to the screen.
class SavedArea {
 public:
  SavedArea(int x1, int y1, int x2, int y2)
      : x_(std::max(x1, 0)),
        y_(std::max(y1, 0)),
        x2_(std::min(x2, GetMaxX())),
        y2_(std::min(y2, GetMaxY())) {
    if (x_ > x2_ || y_ > y2_) return;
    image_ = Image(ImageSize(x_, y_, x2_, y2_));
    GetImage(x_, y_, x2_, y2_, image_.Bytes());
  }
  void Restore() const {
    if (!image_.Empty()) PutImage(x_, y_, image_, NormalPut);
  }

 private:
  int x_, y_, x2_, y2_;
  Image image_;
};

// The columns right of the field that a seventh character covers, as they
// look with no text on them. Every redraw puts them back, so nothing of a
// removed character stays behind, inside the box or beyond it.
SavedArea GrabOverhang(int x, int y) {
  return SavedArea(x + kFieldWidth, y, x + kEntryWidth - 1, y + kFieldHeight - 1);
}

void ClearField(int x, int y, const SavedArea& overhang) {
  SetFillStyle(SolidFill, kFieldColor);
  Bar(x, y, x + kFieldWidth - 1, y + kFieldHeight - 1);
  overhang.Restore();
}

bool IsEntryChar(std::uint8_t ch) {
  return (ch >= '0' && ch <= '9') || ch == '.';
}

void ReadField(int x, int y, double& value, const SavedArea& overhang) {
  FlushKeyboard();
  std::string text;
  SetColor(kWhiteColor);
  ClearField(x, y, overhang);
  std::uint8_t ch = 0;
  do {
    // Extended keys other than F10 come here as character 0.
    ch = ReadGameKey().ch;
    if (IsEntryChar(ch) && text.size() < kMaxEntry) {
      text.push_back(static_cast<char>(ch));
      Beep(kDigitBeep);
    } else if (ch == kKeyBackspace && !text.empty()) {
      text.pop_back();
      Beep(kBackspaceBeep);
    } else if (ch != kKeyEnter) {
      ErrorBuzz();
    }
    ClearField(x, y, overhang);
    SetColor(kWhiteColor);
    OutTextXY(x, y, text);
  } while (ch != kKeyEnter);

  if (const auto number = ConvertEntry(text)) {
    value = *number;
    Beep(kAcceptBeep);
  } else {
    value = 0;
    ErrorBuzz();
  }
}

// Asks again until the value is above 0 and below limit + 1; anything outside
// 1 .. limit is buzzed, so a fraction at either end is buzzed and still taken.
void AskValue(int x, int y, double& value, double limit, const SavedArea& overhang) {
  for (;;) {
    ReadField(x, y, value, overhang);
    if (value < 1 || value > limit) ErrorBuzz();
    if (value > 0 && value < limit + 1) return;
  }
}

}  // namespace

std::optional<double> ConvertEntry(std::string_view text) {
  if (text.empty()) return std::nullopt;
  const std::size_t point = text.find('.');
  if (point != std::string_view::npos && text.find('.', point + 1) != std::string_view::npos) {
    return std::nullopt;
  }
  if (!std::all_of(text.begin(), text.end(),
                   [](char c) { return IsEntryChar(static_cast<std::uint8_t>(c)); })) {
    return std::nullopt;
  }
  // Missing digits on either side of the point count as zero.
  const std::string_view whole = text.substr(0, point);
  const std::string_view fraction =
      point == std::string_view::npos ? std::string_view{} : text.substr(point + 1);
  std::string numeral(whole.empty() ? "0" : whole);
  numeral += '.';
  numeral += fraction.empty() ? "0" : fraction;
  double value = 0;
#if defined(__cpp_lib_to_chars)
  const auto [end, error] = std::from_chars(numeral.data(), numeral.data() + numeral.size(), value);
  // Only a numeral longer than the field holds could fall outside a double.
  if (error != std::errc{} || end != numeral.data() + numeral.size()) return std::nullopt;
#else
  // The page's C++ library reads no reals with from_chars; strtod rounds the
  // same numeral to the same double, in the C locale the game never leaves.
  char* end = nullptr;
  errno = 0;
  value = std::strtod(numeral.c_str(), &end);
  if (errno == ERANGE || end != numeral.data() + numeral.size()) return std::nullopt;
#endif
  return value;
}

void ReadNumber(std::int16_t x, std::int16_t y, double& value) {
  const SavedArea overhang = GrabOverhang(x, y);
  ReadField(x, y, value, overhang);
}

Shot PromptLaunch(Player player) {
  const bool dan = player == kFarmerDan;
  const ScreenPoint portrait = PortraitSpot(player);
  PutSprite(portrait.x, portrait.y, dan ? FaceDanAiming : FaceStanAiming);

  const int boxX = dan ? kDanBoxX : GetMaxX() - kStanBoxInset;
  const int boxRight = boxX + kBoxWidth - 1;
  const int boxBottom = kBoxTop + kBoxHeight - 1;
  // Taken after the aiming portrait, whose bottom rows the box covers.
  Image saved(ImageSize(boxX, kBoxTop, boxRight, boxBottom));
  GetImage(boxX, kBoxTop, boxRight, boxBottom, saved.Bytes());

  SetColor(kWhiteColor);
  SetFillStyle(SolidFill, kFieldColor);
  Bar(boxX, kBoxTop, boxRight, boxBottom);
  Rectangle(boxX, kBoxTop, boxRight, boxBottom);

  const int fieldX = boxX + kFieldDx;
  // Grabbed with the box drawn and no text yet: inside the box they hold its
  // fill and outline, beyond it the screen as it was.
  const SavedArea angleOverhang = GrabOverhang(fieldX, kAngleY);
  const SavedArea speedOverhang = GrabOverhang(fieldX, kSpeedY);

  Shot shot;
  OutTextXY(boxX + kLabelDx, kAngleY, "Angle :");
  AskValue(fieldX, kAngleY, shot.Angle, 90, angleOverhang);
  OutTextXY(boxX + kLabelDx, kSpeedY, "Speed :");
  AskValue(fieldX, kSpeedY, shot.Speed, 400, speedOverhang);

  // The overhangs first: they also take back the columns beyond the box that
  // a seventh character reached; the saved area then covers the box itself.
  angleOverhang.Restore();
  speedOverhang.Restore();
  PutImage(boxX, kBoxTop, saved, NormalPut);

  PutSprite(portrait.x, portrait.y, dan ? FaceDan : FaceStan);
  return shot;
}

}  // namespace haybop

#include "pictures.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <fstream>
#include <functional>
#include <optional>
#include <stdexcept>

#include "artwork/artwork.h"
#include "artwork/sprites.h"
#include "device/graph.h"
#include "device/host/page_pixels.h"
#include "device/image.h"
#include "device/keys.h"
#include "device/palette.h"
#include "device/virtual/png.h"
#include "device/virtual/virtual_platform.h"
#include "farm/colors.h"
#include "farm/geometry.h"
#include "icon.h"
#include "screens/title.h"
#include "shell/match.h"

namespace haybop::pictures {
namespace {

constexpr int kPictureHeight = 480;
// Keys come this far apart, so each arrives while the game waits for it,
// after the flush with which every entry field opens.
constexpr std::uint64_t kKeyGapMs = 1000;
constexpr std::uint64_t kAfterTitleLettersMs = 6000;
// The flight's tone is 355 - y Hz; below this the cow tops its arc in open
// sky, well clear of the top edge, where the picture shows it best. Flat
// shots get there, so they are tried first.
constexpr unsigned kHighestVisibleTone = 260;

std::string Join(const std::string& dir, const char* name) {
  return dir + "/" + name;
}

// Typed keys with their arrival times; an extended key is 0 then its scan code.
class KeyScript {
 public:
  explicit KeyScript(VirtualPlatform& vp) : vp_(vp) {}
  void Key(std::uint8_t code) { vp_.QueueKey(code, Next()); }
  void Extended(std::uint8_t scan) { vp_.QueueExtended(scan, Next()); }
  void Text(std::string_view text) {
    for (char ch : text) Key(static_cast<std::uint8_t>(ch));
  }
  std::uint64_t LastMs() const { return at_; }

 private:
  std::uint64_t Next() { return at_ += kKeyGapMs; }
  VirtualPlatform& vp_;
  std::uint64_t at_ = 0;
};

// Plays until the game waits for a key the script does not have.
void PlayUntilKeysRunOut(const std::function<void()>& play) {
  try {
    play();
  } catch (const KeysExhausted&) {
  }
}

bool Saved(const std::string& path, std::string& why) {
  if (SavePicture(path)) return true;
  why = "could not write " + path;
  return false;
}

bool SpriteShownAt(int x, int y, SpriteId id) {
  const auto header = ReadImageHeader(Sprites[id].Bytes());
  if (!header) return false;
  const Image shown = Image::Grab(x, y, x + header->width - 1, y + header->height - 1);
  const auto want = Sprites[id].Bytes();
  const auto got = shown.Bytes();
  const std::size_t pixels = ImageBytes(header->width, header->height) - kImageTrailerBytes;
  return got.size() >= pixels &&
         std::equal(want.begin(), want.begin() + static_cast<std::ptrdiff_t>(pixels), got.begin());
}

// Farmer Dan's cow took Farmer Stan's barn: the score box is up and Dan
// wears his winning face (an own goal would show another).
bool StanBarnDestroyed() {
  // The box's white outline and its red inside, where the hills never reach.
  const ScreenPoint dan = PortraitSpot(kFarmerDan);
  return GetPixel(218, 153) == kWhiteColor && GetPixel(423, 198) == kWhiteColor &&
         GetPixel(219, 154) == kScoreBoxColor && GetPixel(422, 197) == kScoreBoxColor &&
         SpriteShownAt(dan.x, dan.y, FaceDanWon);
}

struct ShotRun {
  bool barnHit = false;
  // The frame at the top of the arc: its tone is the highest of the flight.
  std::optional<VirtualPlatform::ToneEvent> apex;
};

// The flight's tone follows the cow's height frame by frame, with no
// silence in between: the longest unbroken run of tones after the launch.
std::optional<VirtualPlatform::ToneEvent> FindApex(
    const std::vector<VirtualPlatform::ToneEvent>& tones, std::uint64_t launchMs) {
  std::size_t bestBegin = 0, bestLength = 0;
  for (std::size_t i = 0; i < tones.size();) {
    if (tones[i].timeMs < launchMs || tones[i].hz == 0) {
      ++i;
      continue;
    }
    std::size_t j = i;
    while (j < tones.size() && tones[j].hz != 0) ++j;
    if (j - i > bestLength) {
      bestBegin = i;
      bestLength = j - i;
    }
    i = j;
  }
  if (bestLength < 2) return std::nullopt;
  const auto first = tones.begin() + static_cast<std::ptrdiff_t>(bestBegin);
  const auto top = std::max_element(first, first + static_cast<std::ptrdiff_t>(bestLength),
                                    [](const auto& a, const auto& b) { return a.hz < b.hz; });
  return *top;
}

ShotRun PlayShot(VirtualPlatform& vp, const Shot& shot) {
  vp.SetHundredthsOfDay(shot.seed);
  LoadArtwork();
  KeyScript keys(vp);
  keys.Extended(kScanUp);  // up from the first line wraps round to Begin
  keys.Key(kKeyEnter);
  keys.Text(std::to_string(shot.angle) + "\r");
  keys.Text(std::to_string(shot.speed) + "\r");
  const std::uint64_t launchMs = keys.LastMs();
  PlayUntilKeysRunOut([] { PlayMatch(); });
  return {StanBarnDestroyed(), FindApex(vp.Tones(), launchMs)};
}

}  // namespace

std::vector<std::uint8_t> PageAt4By3(int page) {
  const Screen& screen = ActiveScreen();
  std::vector<std::uint32_t> argb(kPageBytes);
  PageToArgb(screen, page, argb);
  std::vector<std::uint8_t> rgb(static_cast<std::size_t>(kScreenWidth) * kPictureHeight * 3);
  std::size_t out = 0;
  for (int y = 0; y < kPictureHeight; ++y) {
    const int sourceRow = y * kScreenHeight / kPictureHeight;
    for (int x = 0; x < kScreenWidth; ++x) {
      const std::uint32_t pixel = argb[static_cast<std::size_t>(sourceRow * kScreenWidth + x)];
      rgb[out++] = static_cast<std::uint8_t>(pixel >> 16);
      rgb[out++] = static_cast<std::uint8_t>(pixel >> 8);
      rgb[out++] = static_cast<std::uint8_t>(pixel);
    }
  }
  return rgb;
}

bool SavePicture(const std::string& path) {
  return WritePng(path, kScreenWidth, kPictureHeight, 3, PageAt4By3(0));
}

bool FindBarnHit(Shot& found) {
  for (std::uint32_t landscape = 1; landscape <= 40; ++landscape) {
    for (int angle : {30, 35, 40, 45}) {
      for (int speed = 60; speed <= 300; ++speed) {
        const Shot shot{landscape * 7919u, angle, speed};
        ScopedVirtualPlatform vp;
        const ShotRun run = PlayShot(*vp, shot);
        if (run.barnHit && run.apex && run.apex->hz <= kHighestVisibleTone) {
          found = shot;
          return true;
        }
      }
    }
  }
  return false;
}

bool DrawTitle(const std::string& dir, std::string& why) {
  ScopedVirtualPlatform vp;
  LoadArtwork();
  vp->QueueKey('x', kAfterTitleLettersMs);
  ShowTitle();
  return Saved(Join(dir, "title.png"), why);
}

bool DrawInstructions(const std::string& dir, std::string& why) {
  ScopedVirtualPlatform vp;
  LoadArtwork();
  vp->QueueKey('i', kAfterTitleLettersMs);
  vp->QueueKey('x', kAfterTitleLettersMs + kKeyGapMs);
  ShowTitle();
  return Saved(Join(dir, "instructions.png"), why);
}

bool DrawMenu(const std::string& dir, std::string& why) {
  ScopedVirtualPlatform vp;
  LoadArtwork();
  KeyScript keys(*vp);
  keys.Extended(kScanDown);
  keys.Extended(kScanDown);
  keys.Key(kKeyEnter);  // play to 10 points, so the picture shows a choice made
  PlayUntilKeysRunOut([] { PlayMatch(); });
  return Saved(Join(dir, "menu.png"), why);
}

bool DrawShotAndScore(const Shot& shot, const std::string& dir, std::string& why) {
  std::optional<std::uint64_t> apexMs;
  {
    ScopedVirtualPlatform vp;
    if (const auto apex = PlayShot(*vp, shot).apex) apexMs = apex->timeMs;
  }
  if (!apexMs) {
    why = "the shot made no flight tone to find the top of its arc by";
    return false;
  }
  ScopedVirtualPlatform vp;
  bool captured = false;
  bool savedFlight = false;
  const std::string flightPath = Join(dir, "flight.png");
  vp->OnDelay([&](std::uint64_t nowMs) {
    if (captured || nowMs <= *apexMs) return;
    captured = true;
    savedFlight = SavePicture(flightPath);
  });
  if (!PlayShot(*vp, shot).barnHit) {
    why = "the shot did not hit the barn again";
    return false;
  }
  if (!captured || !savedFlight) {
    why = "could not write " + flightPath;
    return false;
  }
  return Saved(Join(dir, "score.png"), why);
}

bool WriteIcons(const std::string& dir, const std::string& gridsDir, std::string& why) {
  const std::string svgPath = Join(dir, "haybop.svg");
  std::ofstream file(svgPath, std::ios::binary);
  file << IconSvg();
  if (!file.flush()) {
    why = "could not write " + svgPath;
    return false;
  }
  for (int size : kIconSizes) {
    std::vector<std::uint32_t> argb;
    try {
      argb = IconArgb(size, gridsDir);
    } catch (const std::runtime_error& error) {
      why = error.what();
      return false;
    }
    std::vector<std::uint8_t> rgba;
    rgba.reserve(argb.size() * 4);
    for (std::uint32_t pixel : argb)
      rgba.insert(rgba.end(),
                  {static_cast<std::uint8_t>(pixel >> 16), static_cast<std::uint8_t>(pixel >> 8),
                   static_cast<std::uint8_t>(pixel), static_cast<std::uint8_t>(pixel >> 24)});
    const std::string pngPath = dir + "/haybop-" + std::to_string(size) + ".png";
    if (!WritePng(pngPath, size, size, 4, rgba)) {
      why = "could not write " + pngPath;
      return false;
    }
  }
  return true;
}

}  // namespace haybop::pictures

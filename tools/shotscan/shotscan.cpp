// Flies many shots, each from its number alone, and writes one line a shot:
// what the player typed (as the prompt reads it), where the cow ended,
// whether it hit a barn, how many frames it flew, checksums of its course,
// its tones and the page after the landing, and the launch's sine and cosine. The same numbers
// built for another platform must give the same lines; bench/measure_shots.sh compares them. Usage:
// haybop_shotscan FIRST COUNT        one line for each shot
//        haybop_shotscan --frames SHOT      that shot's course, a frame a line
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <numbers>
#include <optional>
#include <string>

#include "artwork/artwork.h"
#include "ballistics/flight.h"
#include "battlefield/terrain.h"
#include "device/graph.h"
#include "device/platform.h"
#include "device/random.h"
#include "device/screen.h"
#include "device/trig.h"
#include "device/virtual/virtual_platform.h"
#include "screens/prompt.h"
#include "sound/sound.h"

namespace haybop {
namespace {

// Shots share a landscape in runs of this many.
constexpr std::uint64_t kShotsALandscape = 16;

struct Shot {
  Player shooter = kFarmerDan;
  std::string angleText, speedText;
  double angle = 0, speed = 0;
};

struct Landscape {
  std::int16_t danGroundY = 0, stanGroundY = 0, wind = 0;
  Page page;
};

// A numeral as a player might type it: a whole number up to `limit`, now
// and then with a fraction, as the prompt takes it (above 0, below limit + 1).
std::string Numeral(RandomGenerator& g, unsigned limit) {
  for (;;) {
    std::string text = std::to_string(g.Below(limit + 1));
    if (g.Below(2) == 0) {
      text += '.';
      const unsigned digits = g.Below(4);
      for (unsigned i = 0; i < digits; ++i) text += static_cast<char>('0' + g.Below(10));
    }
    const std::optional<double> value = ConvertEntry(text);
    if (value && *value > 0 && *value < limit + 1) return text;
  }
}

Shot MakeShot(std::uint64_t number) {
  RandomGenerator g(number * 2 + 1);
  Shot shot;
  shot.shooter = g.Below(2) == 0 ? kFarmerDan : kFarmerStan;
  shot.angleText = Numeral(g, 90);
  shot.speedText = Numeral(g, 400);
  shot.angle = *ConvertEntry(shot.angleText);
  shot.speed = *ConvertEntry(shot.speedText);
  return shot;
}

Landscape MakeLandscape(std::uint64_t number) {
  Landscape land;
  InstalledPlatform().Generator().Seed(number);
  BuildFarms(land.danGroundY, land.stanGroundY);
  land.wind = static_cast<std::int16_t>(static_cast<int>(Random(80)) - 40);
  DrawWind(land.wind);
  land.page = ActiveScreen().Active();
  return land;
}

// A 64-bit checksum, eight bytes at a time (FNV-1a's constants).
struct Checksum {
  std::uint64_t value = 0xcbf29ce484222325ULL;
  void Add(std::uint64_t word) { value = (value ^ word) * 0x100000001b3ULL; }
  void AddBytes(const std::uint8_t* bytes, std::size_t size) {
    std::size_t i = 0;
    for (; i + 8 <= size; i += 8) {
      std::uint64_t word = 0;
      std::memcpy(&word, bytes + i, 8);
      Add(word);
    }
    for (; i < size; ++i) Add(bytes[i]);
  }
};

std::uint64_t Bits(double v) {
  std::uint64_t bits = 0;
  std::memcpy(&bits, &v, sizeof bits);
  return bits;
}

int Scan(VirtualPlatform& platform, std::uint64_t first, std::uint64_t count) {
  std::optional<Landscape> land;
  std::uint64_t landNumber = 0;
  for (std::uint64_t n = first; n < first + count; ++n) {
    if (!land || n / kShotsALandscape != landNumber) {
      landNumber = n / kShotsALandscape;
      land = MakeLandscape(landNumber);
    }
    ActiveScreen().Active() = land->page;
    platform.ClearTones();
    const Shot shot = MakeShot(n);
    const std::uint64_t before = platform.DelayCount();
    const FlightResult result = FlyCow(shot.shooter, shot.angle, shot.speed, land->wind,
                                       land->danGroundY, land->stanGroundY);
    const std::uint64_t frames = platform.DelayCount() - before;

    Checksum course;
    CowCourse follow(shot.shooter, shot.angle, shot.speed, land->wind, land->danGroundY,
                     land->stanGroundY);
    for (std::uint64_t f = 0; f < frames; ++f) {
      std::int16_t x = 0, y = 0;
      follow.Next(x, y);
      course.Add(static_cast<std::uint16_t>(x) |
                 static_cast<std::uint64_t>(static_cast<std::uint16_t>(y)) << 16);
    }
    Checksum tones;
    for (const auto& tone : platform.Tones()) tones.Add(tone.hz | tone.timeMs << 16);
    Checksum page;
    page.AddBytes(ActiveScreen().Active().data(), ActiveScreen().Active().size());

    // The launch's sine and cosine as the flight takes them.
    const double theta = (std::numbers::pi * shot.angle) / 180;
    std::printf("%" PRIu64 " %c %s %s %016" PRIx64 " %016" PRIx64 " %d %d %d %" PRIu64
                " %016" PRIx64 " %016" PRIx64 " %016" PRIx64 " %016" PRIx64 " %016" PRIx64 "\n",
                n, shot.shooter == kFarmerDan ? 'D' : 'S', shot.angleText.c_str(),
                shot.speedText.c_str(), Bits(shot.angle), Bits(shot.speed), result.FinalX,
                result.FinalY, result.BarnHit ? 1 : 0, frames, course.value, tones.value,
                page.value, Bits(Sine(theta)), Bits(Cosine(theta)));
  }
  return 0;
}

int Frames(VirtualPlatform& platform, std::uint64_t n) {
  const Landscape land = MakeLandscape(n / kShotsALandscape);
  const Shot shot = MakeShot(n);
  CowCourse follow(shot.shooter, shot.angle, shot.speed, land.wind, land.danGroundY,
                   land.stanGroundY);
  const std::uint64_t start = platform.DelayCount();
  FlyCow(shot.shooter, shot.angle, shot.speed, land.wind, land.danGroundY, land.stanGroundY);
  const std::uint64_t frames = platform.DelayCount() - start;
  for (std::uint64_t f = 0; f < frames; ++f) {
    std::int16_t x = 0, y = 0;
    follow.Next(x, y);
    std::printf("%" PRIu64 " %d %d\n", f, x, y);
  }
  return 0;
}

bool ReadCount(const char* text, std::uint64_t& value) {
  char* end = nullptr;
  value = std::strtoull(text, &end, 10);
  return *text != '\0' && *end == '\0';
}

}  // namespace
}  // namespace haybop

int main(int argc, char** argv) {
  using namespace haybop;
  std::uint64_t a = 0;
  std::uint64_t b = 0;
  const bool frames = argc == 3 && std::strcmp(argv[1], "--frames") == 0 && ReadCount(argv[2], a);
  const bool scan = argc == 3 && ReadCount(argv[1], a) && ReadCount(argv[2], b);
  if (!frames && !scan) {
    std::fprintf(stderr, "usage: haybop_shotscan FIRST COUNT | --frames SHOT\n");
    return 2;
  }
  ScopedVirtualPlatform platform;
  LoadArtwork();
  SetActivePage(0);
  SoundOn = true;
  return frames ? Frames(*platform, a) : Scan(*platform, a, b);
}

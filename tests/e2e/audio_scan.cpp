// Reads a recording of the game's speaker (raw 32-bit float, mono, 48 kHz,
// as SDL's disk audio driver writes it) and lists its tones: where each
// sounds, for how long, the silence before it and its frequency.
//
// A tone's start and end are taken where its mean level over one period
// crosses half its steady value. The ramps at both ends have the same shape
// and put out half their level on the average, so the distance between the
// two crossings is the distance between the start and the stop, whatever the
// wave was doing when it stopped.
//
//   audio_scan FILE.raw
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <vector>

namespace {

constexpr double kRate = 48000;
constexpr float kThreshold = 0.02F;  // the tone plays at about 0.25
constexpr long kBridge = 96;         // 2 ms below the threshold is still the same tone

struct Span {
  long first, last;  // samples at or above the threshold
};

// Zero crossings both ways over a span, each after a real peak or trough:
// the frequency, from as little as a period and a half.
double Frequency(const std::vector<float>& s, const Span& span) {
  int crossings = 0;
  double first = -1, last = -1;
  int armed = 0;  // -1 after a trough, +1 after a peak
  for (long i = span.first + 1; i <= span.last; ++i) {
    const float a = s[static_cast<std::size_t>(i - 1)], b = s[static_cast<std::size_t>(i)];
    if (a < -kThreshold) armed = -1;
    if (a > kThreshold) armed = 1;
    if ((armed < 0 && a < 0 && b >= 0) || (armed > 0 && a > 0 && b <= 0)) {
      const double at = static_cast<double>(i - 1) + a / (a - b);
      if (first < 0) first = at;
      last = at;
      ++crossings;
      armed = 0;
    }
  }
  return crossings > 2 ? (crossings - 1) / (2 * (last - first) / kRate) : 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: audio_scan FILE.raw\n");
    return 2;
  }
  std::FILE* in = std::fopen(argv[1], "rb");
  if (in == nullptr) {
    std::perror(argv[1]);
    return 1;
  }
  std::vector<float> s;
  float block[4096];
  std::size_t n;
  while ((n = std::fread(block, sizeof(float), 4096, in)) > 0) s.insert(s.end(), block, block + n);
  std::fclose(in);
  std::vector<double> level(s.size() + 1, 0);  // prefix sums of the magnitude
  for (std::size_t i = 0; i < s.size(); ++i) level[i + 1] = level[i] + std::fabs(double{s[i]});
  auto window = [&](long from, long length) {
    from = std::clamp(from, 0L, static_cast<long>(s.size()));
    const long to = std::clamp(from + length, 0L, static_cast<long>(s.size()));
    return level[static_cast<std::size_t>(to)] - level[static_cast<std::size_t>(from)];
  };

  std::vector<Span> spans;
  for (long i = 0; i < static_cast<long>(s.size()); ++i) {
    if (std::fabs(s[static_cast<std::size_t>(i)]) < kThreshold) continue;
    if (!spans.empty() && i - spans.back().last <= kBridge) {
      spans.back().last = i;
    } else {
      spans.push_back({i, i});
    }
  }

  std::printf("samples %zu (%.3f s)\n", s.size(), static_cast<double>(s.size()) / kRate);
  std::map<long, int> lengths;
  double previousEnd = -1;
  int untimed = 0;
  for (const Span& span : spans) {
    const double hz = Frequency(s, span);
    const long period = hz > 0 ? std::lround(kRate / hz) : 0;
    // One steady period in the middle, clear of both ramps, is enough.
    if (period == 0 || period + 4 * 48 > span.last - span.first) {
      ++untimed;  // too low or too short for a steady stretch
      std::printf("tone near %ld: too low or short to time\n", span.first);
      continue;
    }
    // The steady level over one period, from the middle of the tone.
    const long middle = (span.first + span.last) / 2;
    const double steady = window(middle - period / 2, period);
    const double half = steady / 2;
    // Rising: the first window reaching half; falling: the last one holding it.
    long i = span.first - period;
    while (window(i, period) < half) ++i;
    const double before = window(i - 1, period), at = window(i, period);
    const double start = static_cast<double>(i - 1) + (half - before) / (at - before);
    long j = span.last;
    while (window(j, period) < half) --j;
    const double hold = window(j, period), after = window(j + 1, period);
    const double end = static_cast<double>(j) + (hold - half) / (hold - after);
    const double length = end - start;
    std::printf("tone at %.1f length %.1f samples (%.3f ms)", start, length, length * 1000 / kRate);
    if (previousEnd >= 0) std::printf(" after %.3f ms", (start - previousEnd) * 1000 / kRate);
    std::printf(" %.1f Hz\n", hz);
    previousEnd = end;
    ++lengths[std::lround(length)];
  }
  for (const auto& [length, count] : lengths) {
    std::printf("length %ld samples (%.3f ms): %d tones\n", length,
                static_cast<double>(length) * 1000 / kRate, count);
  }
  if (untimed > 0) std::printf("untimed %d tones\n", untimed);
  return 0;
}

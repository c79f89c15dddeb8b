// Reads a recording of the game's speaker (raw 32-bit float, mono, 48 kHz,
// as SDL's disk audio driver writes it) and lists its tones: where each
// sounds, for how long, the silence before it, its frequency and its level.
// With --expect, judges every tone and silence against what the game's
// calls meant (speaker_probe --expect writes that): each within a
// millisecond of its delays, or where the game fell behind no shorter.
//
// The synth's silence is exact zeros, so tones and silences are timed to
// the sample (tests/support/listening.h tells how), at any frequency and
// any load: the lengths are in samples.
//
//   audio_scan FILE.raw [--expect FILE] [--check]
//     --check  exit 1 when a tone or silence is off, or the tones heard are
//              not those meant
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <vector>

#include "support/listening.h"

namespace {

using haybop::listening::Heard;
using haybop::listening::Judged;
using haybop::listening::Meant;

constexpr double kRate = haybop::ToneSynth::kSampleRate;

double Ms(double samples) {
  return samples * 1000 / kRate;
}

// Zero crossings both ways over a tone: its frequency.
double Frequency(const std::vector<float>& s, const Heard& tone) {
  int crossings = 0;
  double first = -1, last = -1;
  for (auto i = static_cast<std::size_t>(tone.start) + 1;
       i < static_cast<std::size_t>(std::max(tone.start, tone.stop)); ++i) {
    const float a = s[i - 1], b = s[i];
    if ((a < 0 && b >= 0) || (a > 0 && b <= 0)) {
      const double at = static_cast<double>(i - 1) + a / (a - b);
      if (first < 0) first = at;
      last = at;
      ++crossings;
    }
  }
  return crossings > 2 ? (crossings - 1) / (2 * (last - first) / kRate) : 0;
}

// The level of a tone away from its fades, in dB below full scale.
double RmsDbfs(const std::vector<float>& s, const Heard& tone) {
  const std::int64_t from = tone.start + 96, to = tone.stop - 96;
  if (to <= from) return -1000;
  double sum = 0;
  for (std::int64_t i = from; i < to; ++i)
    sum += double{s[static_cast<std::size_t>(i)]} * s[static_cast<std::size_t>(i)];
  return 10 * std::log10(sum / static_cast<double>(to - from) + 1e-30);
}

bool ReadMeant(const char* path, std::vector<Meant>& meant) {
  std::FILE* in = std::fopen(path, "r");
  if (in == nullptr) return false;
  unsigned hz = 0;
  long long delay = 0, wall = 0;
  int behind = 0;
  while (std::fscanf(in, "%u %lld %lld %d", &hz, &delay, &wall, &behind) == 4)
    meant.push_back({hz, delay, wall, behind != 0});
  std::fclose(in);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const char* recording = nullptr;
  const char* expect = nullptr;
  bool check = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--expect") == 0 && i + 1 < argc) {
      expect = argv[++i];
    } else if (std::strcmp(argv[i], "--check") == 0) {
      check = true;
    } else {
      recording = argv[i];
    }
  }
  if (recording == nullptr) {
    std::fprintf(stderr, "usage: audio_scan FILE.raw [--expect FILE] [--check]\n");
    return 2;
  }
  std::FILE* in = std::fopen(recording, "rb");
  if (in == nullptr) {
    std::perror(recording);
    return 1;
  }
  std::vector<float> s;
  float block[4096];
  std::size_t n;
  while ((n = std::fread(block, sizeof(float), 4096, in)) > 0) s.insert(s.end(), block, block + n);
  std::fclose(in);

  std::printf("samples %zu (%.3f s)\n", s.size(), static_cast<double>(s.size()) / kRate);
  const std::vector<Heard> tones = haybop::listening::FindTones(s);
  std::map<long, int> lengths;
  for (std::size_t i = 0; i < tones.size(); ++i) {
    const Heard& tone = tones[i];
    const auto length = static_cast<double>(tone.stop - tone.start);
    std::printf("tone at %.3f ms length %.3f ms", Ms(static_cast<double>(tone.start)), Ms(length));
    if (i > 0)
      std::printf(" after %.3f ms", Ms(static_cast<double>(tone.start - tones[i - 1].stop)));
    std::printf(" %.1f Hz rms %.2f dBFS\n", Frequency(s, tone), RmsDbfs(s, tone));
    ++lengths[static_cast<long>(tone.stop - tone.start)];
  }
  for (const auto& [length, count] : lengths) {
    std::printf("length %ld samples (%.3f ms): %d tones\n", length, Ms(static_cast<double>(length)),
                count);
  }
  if (expect == nullptr) return 0;

  std::vector<Meant> meant;
  if (!ReadMeant(expect, meant)) {
    std::perror(expect);
    return 1;
  }
  const std::size_t runsMeant = haybop::listening::ExpectRuns(meant).size();
  if (tones.size() != runsMeant) {
    std::printf("judged nothing: %zu runs of tones heard, %zu meant\n", tones.size(), runsMeant);
    return check ? 1 : 0;
  }
  const std::vector<Judged> judged = haybop::listening::JudgeAll(s, meant);
  int good = 0, toneCount = 0, behind = 0;
  double worstTone = 0, worstSilence = 0;  // ms off, the sign kept
  for (const Judged& j : judged) {
    if (j.tone) ++toneCount;
    if (j.behind) ++behind;
    const double off = Ms(static_cast<double>(j.heard - j.wanted));
    // Where the game fell behind, only a shortfall counts against the rule.
    const double judgedOff = j.behind ? std::min(off, 0.0) : off;
    double& worst = j.tone ? worstTone : worstSilence;
    if (j.tolerance == haybop::listening::kTolerance && std::abs(judgedOff) > std::abs(worst))
      worst = judgedOff;
    if (j.Good()) {
      ++good;
    } else {
      std::printf("off: %s: %.3f ms for %.3f ms%s\n", j.what.c_str(),
                  Ms(static_cast<double>(j.heard)), Ms(static_cast<double>(j.wanted)),
                  j.behind ? " (the game fell behind)" : "");
    }
  }
  std::printf(
      "judged %zu: %d tones, %zu silences; %d within 1 ms of their delays (%d where the game fell "
      "behind: no shorter); worst tone %+.3f ms, worst silence %+.3f ms\n",
      judged.size(), toneCount, judged.size() - static_cast<std::size_t>(toneCount), good, behind,
      worstTone, worstSilence);
  return check && good != static_cast<int>(judged.size()) ? 1 : 0;
}

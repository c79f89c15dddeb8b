// Plays the game's sound effects through the real platform, for measuring,
// and writes down what their calls meant to be heard, for audio_scan to
// judge the recording by. The effects are the game's own routines; the
// samples go wherever SDL_AUDIODRIVER sends them (disk: a file). At the
// end it prints the platform's account of the speaker: the latency from
// each change to its sample going out, how often the game fell behind (and
// how often without the probe making it), and how many changes came too
// late for their sample.
//
//   speaker_probe EFFECT [BEFORE] [--expect FILE] [--dry]
//     EFFECT  title   the title's six fanfares
//             sweep   a barn hit: the blasts and the score's rising sweep
//             loser   a barn hit at the last point: the blasts, the loser's
//                     animation, its barn blast and the victory runs
//             beeps   100 beeps in a run, then 20 single beeps after rests
//             volume  a flight tone at the default level, at 100 %, at
//                     50 % and muted
//     BEFORE  calm    half a second of silence (the default)
//             stall   a flight, then the machine busy for 200 ms
//             slow    700 flight frames of 3 ms, each drawn 4 ms late
//     --expect FILE   what was meant, a stretch a line: hz, its delays in
//                     us, the time it took in us (-1: not known), and 1
//                     where the game fell behind in it
//     --dry           no sound and no window: only what is meant (for the
//                     game's own title, recorded from the game)
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

#include "battlefield/blasts.h"
#include "battlefield/score.h"
#include "device/graph.h"
#include "device/host/volume.h"
#include "device/platform.h"
#include "device/sdl/sdl_platform.h"
#include "farm/geometry.h"
#include "sound/sound.h"
#include "support/listening.h"

namespace {

std::int64_t NowUs() {
  return std::chrono::duration_cast<std::chrono::microseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// The platform the effects run on: the real one, with every call written
// down on the way. The effects draw on a screen of their own, unseen.
class Recorder : public haybop::Platform {
 public:
  explicit Recorder(haybop::SdlPlatform* sdl) : sdl_(sdl) {}

  bool OpenGraphics(std::string& reason) override {
    return sdl_ == nullptr || sdl_->OpenGraphics(reason);
  }
  void CloseGraphics() override {}
  bool KeyPressed() override {
    if (sdl_ != nullptr) sdl_->KeyPressed();  // keeps the window alive; no key cuts a probe short
    return false;
  }
  std::uint8_t ReadKey() override { return 13; }
  void WaitForKey() override {}
  // Where the platform's timeline slipped, the game fell behind in the
  // stretch then sounding, whether the probe meant it or the machine was
  // busy: that stretch may grow.
  void StartTone(unsigned hz) override {
    const std::int64_t now = NowUs();
    if (sdl_ != nullptr) sdl_->StartTone(hz);
    NoteSlips();
    intent_.Change(hz, now);
  }
  void StopTone() override {
    const std::int64_t now = NowUs();
    if (sdl_ != nullptr) sdl_->StopTone();
    NoteSlips();
    intent_.Change(0, now);
  }
  void Delay(unsigned ms) override {
    intent_.Delay(ms);
    if (sdl_ != nullptr) sdl_->Delay(ms);
    NoteSlips();
  }
  std::uint32_t HundredthsOfDay() override { return 0; }
  void ClrScr() override {}
  void TextColor(int) override {}
  void WriteLine(std::string_view) override {}

  // The machine busy for us: the game falls behind.
  void Busy(std::int64_t us) {
    intent_.FellBehind();
    planned_ = true;
    if (sdl_ == nullptr) return;
    const std::int64_t until = NowUs() + us;
    while (NowUs() < until) {
    }
  }
  // Time the game spends that is nobody's delay and may run long, where
  // nobody times it (a dry run).
  void MayRunLong() {
    if (sdl_ == nullptr) intent_.FellBehind();
  }

  std::uint64_t UnplannedSlips() const { return unplanned_; }
  std::uint64_t Slips() const { return slips_; }

  bool Write(const char* path) {
    intent_.Close(NowUs());
    std::FILE* out = std::fopen(path, "w");
    if (out == nullptr) return false;
    for (const haybop::listening::Meant& m : intent_.Stretches()) {
      std::fprintf(out, "%u %lld %lld %d\n", m.hz, static_cast<long long>(m.delayUs),
                   sdl_ == nullptr ? -1LL : static_cast<long long>(m.wallUs), m.behind ? 1 : 0);
    }
    return std::fclose(out) == 0;
  }

 private:
  void NoteSlips() {
    if (sdl_ == nullptr) return;
    const std::uint64_t slips = sdl_->Slips();
    if (slips != slips_) {
      intent_.FellBehind();
      if (!planned_) unplanned_ += slips - slips_;
    }
    slips_ = slips;
    planned_ = false;
  }

  haybop::SdlPlatform* sdl_;
  haybop::listening::Intent intent_;
  std::uint64_t slips_ = 0, unplanned_ = 0;
  bool planned_ = false;  // the probe itself made the game late since the last call
};

// A cow's flight as the game flies it: a tone each 3 ms frame.
void Flight(Recorder& recorder, int frames, std::int64_t lateUs) {
  for (int frame = 0; frame < frames; ++frame) {
    haybop::Sound(100 + frame % 250);
    if (lateUs > 0) recorder.Busy(lateUs);
    haybop::Delay(3);
  }
  haybop::NoSound();
}

void BarnHit(bool lastPoint) {
  // Farmer Dan's cow in Farmer Stan's barn: the crater, the barn, the score.
  haybop::GroundBlast(610, 280, haybop::kFarmerDan);
  const haybop::ScreenPoint barn = haybop::BarnCentre(haybop::kFarmerStan, 300);
  haybop::BarnBlast(barn.x, barn.y, haybop::kFarmerDan);
  std::uint16_t dan = lastPoint ? 4 : 0, stan = 2;
  bool over = false;
  haybop::ShowScore(dan, stan, 614, haybop::kFarmerDan, 5, over);
}

void Beeps() {
  for (int i = 0; i < 100; ++i) {
    haybop::Sound(400 + 20 * (i % 50));
    haybop::Delay(20);
    haybop::NoSound();
    haybop::Delay(10);
  }
  for (int i = 0; i < 20; ++i) {
    haybop::Delay(300);
    haybop::Sound(1000);
    haybop::Delay(20);
    haybop::NoSound();
  }
}

void Volumes(haybop::SdlPlatform* sdl) {
  const int levels[] = {haybop::Volume::kDefaultPercent, 100, 50, -1};
  for (const int level : levels) {
    if (sdl != nullptr) {
      sdl->SetMuted(level < 0);
      if (level >= 0) sdl->SetVolume(level);
    }
    haybop::Delay(100);
    haybop::Sound(250);  // a cow half-way up the screen
    haybop::Delay(500);
    haybop::NoSound();
    haybop::Delay(200);
  }
}

int Usage() {
  std::fprintf(stderr,
               "usage: speaker_probe title|sweep|loser|beeps|volume [calm|stall|slow] "
               "[--expect FILE] [--dry]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string effect, before = "calm";
  const char* expect = nullptr;
  bool dry = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--expect" && i + 1 < argc) {
      expect = argv[++i];
    } else if (arg == "--dry") {
      dry = true;
    } else if (effect.empty()) {
      effect = arg;
    } else {
      before = arg;
    }
  }
  const bool known = effect == "title" || effect == "sweep" || effect == "loser" ||
                     effect == "beeps" || effect == "volume";
  if (!known || (before != "calm" && before != "stall" && before != "slow")) return Usage();

  haybop::SdlPlatform platform;
  haybop::SpeakerMeter meter;
  platform.MeasureSpeaker(&meter);
  Recorder recorder(dry ? nullptr : &platform);
  haybop::InstallPlatform(&recorder);
  const auto probe = [&]() -> int {
    std::string reason;
    if (!recorder.OpenGraphics(reason)) {
      std::fprintf(stderr, "speaker_probe: %s\n", reason.c_str());
      return 1;
    }
    haybop::SoundOn = true;  // as the options menu leaves it
    haybop::Delay(500);      // the device settles
    if (before == "stall") {
      Flight(recorder, 300, 0);
      recorder.Busy(200000);
    } else if (before == "slow") {
      Flight(recorder, 700, 4000);
    }
    if (effect == "title") {
      for (int letter = 0; letter < 6; ++letter) {
        recorder.MayRunLong();  // the game draws a letter and may show it
        haybop::TitleFanfare();
      }
    } else if (effect == "sweep" || effect == "loser") {
      BarnHit(effect == "loser");
    } else if (effect == "beeps") {
      Beeps();
    } else {
      Volumes(dry ? nullptr : &platform);
    }
    haybop::Delay(300);
    // Everything out before the device closes, however far the sound lags.
    if (!dry) haybop::Delay(static_cast<unsigned>(meter.Read().maxLatencyUs / 1000 + 100));
    if (expect != nullptr && !recorder.Write(expect)) {
      std::perror(expect);
      return 1;
    }
    return 0;
  };
  // The real platform plays from a thread of its own, the window on this one.
  const int status = dry ? probe() : platform.Run(probe);
  if (status != 0 || dry) return status;
  const haybop::SdlPlatform::AudioFormat audio = platform.Audio();
  const haybop::SpeakerMeter::Report report = meter.Read();
  std::printf(
      "audio %s rate %d buffer %d changes %llu late %llu slips %llu (%llu unplanned) latency "
      "mean %.2f ms max %.2f ms\n",
      audio.open ? "open" : "closed", audio.sampleRate, audio.bufferSamples,
      static_cast<unsigned long long>(report.changes),
      static_cast<unsigned long long>(report.lateChanges),
      static_cast<unsigned long long>(recorder.Slips()),
      static_cast<unsigned long long>(recorder.UnplannedSlips()),
      static_cast<double>(report.meanLatencyUs) / 1000,
      static_cast<double>(report.maxLatencyUs) / 1000);
  platform.Shutdown();
  haybop::InstallPlatform(nullptr);
  return audio.open ? 0 : 1;
}

// Plays beeps through the real platform, for measuring: a run like the
// title's fanfare (20 ms on, 10 ms off), then single beeps after rests. The
// samples go wherever SDL_AUDIODRIVER sends them; at the end it prints the
// platform's own account of the latency from each tone change to its first
// sample going out.
#include <cstdio>
#include <string>

#include "device/host/speaker_meter.h"
#include "device/sdl/sdl_platform.h"

int main() {
  haybop::SdlPlatform platform;
  haybop::InstallPlatform(&platform);
  haybop::SpeakerMeter meter;
  platform.MeasureSpeaker(&meter);
  const int status = platform.Run([&platform] {
    std::string reason;
    if (!platform.OpenGraphics(reason)) {
      std::fprintf(stderr, "speaker_probe: %s\n", reason.c_str());
      return 1;
    }
    platform.Delay(500);  // let the device settle
    for (int i = 0; i < 100; ++i) {
      platform.StartTone(400 + 20 * static_cast<unsigned>(i % 50));
      platform.Delay(20);
      platform.StopTone();
      platform.Delay(10);
    }
    for (int i = 0; i < 20; ++i) {
      platform.Delay(300);
      platform.StartTone(1000);
      platform.Delay(20);
      platform.StopTone();
    }
    platform.Delay(300);
    return 0;
  });
  if (status != 0) return status;
  const haybop::SdlPlatform::AudioFormat audio = platform.Audio();
  const haybop::SpeakerMeter::Report report = meter.Read();
  std::printf("audio %s rate %d buffer %d changes %llu latency mean %.2f ms max %.2f ms\n",
              audio.open ? "open" : "closed", audio.sampleRate, audio.bufferSamples,
              static_cast<unsigned long long>(report.changes),
              static_cast<double>(report.meanLatencyUs) / 1000,
              static_cast<double>(report.maxLatencyUs) / 1000);
  platform.Shutdown();
  haybop::InstallPlatform(nullptr);
  return audio.open ? 0 : 1;
}

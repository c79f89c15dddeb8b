#include "device/sdl/audio_device.h"

#include <span>
#include <utility>

namespace haybop {

namespace {
// A tone change goes out a little ahead of this: 256 samples are 5.3 ms.
constexpr int kAudioBufferSamples = 256;
}  // namespace

AudioDevice::AudioDevice(Clock now) : now_(std::move(now)) {}

AudioDevice::~AudioDevice() {
  Close();
}

void AudioDevice::Callback(void* user, Uint8* stream, int length) {
  auto* self = static_cast<AudioDevice*>(user);
  const auto count = static_cast<std::size_t>(length) / sizeof(float);
  self->speaker_.Render(self->now_(), std::span<float>(reinterpret_cast<float*>(stream), count));
}

void AudioDevice::Open(SpeakerMeter* meter) {
  if (device_ != 0) return;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;  // no sound then, and no fuss
  SDL_AudioSpec want{};
  want.freq = ToneSynth::kSampleRate;
  want.format = AUDIO_F32SYS;
  want.channels = 1;
  want.samples = kAudioBufferSamples;
  want.callback = &AudioDevice::Callback;
  want.userdata = this;
  SDL_AudioSpec have{};
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (device_ == 0) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return;
  }
  format_ = Format{true, have.freq, have.samples};
  if (meter != nullptr) {
    speaker_.OnPlaced([meter](const Speaker::Placement& placed) { meter->Count(placed); });
  }
  SDL_PauseAudioDevice(device_, 0);
}

void AudioDevice::Close() {
  if (device_ == 0) return;
  SDL_CloseAudioDevice(device_);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  device_ = 0;
  format_ = Format{};
}

void AudioDevice::Post(std::int64_t gameUs, unsigned hz) {
  if (device_ == 0) return;
  SDL_LockAudioDevice(device_);
  speaker_.Post(gameUs, hz);
  SDL_UnlockAudioDevice(device_);
}

}  // namespace haybop

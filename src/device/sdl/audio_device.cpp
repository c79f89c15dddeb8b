/*
 * Runs a Speaker behind an SDL audio device: SDL's callback pulls samples from it, while Post and
 * SetGain feed it tone changes and volume. The callback runs on SDL's own thread, so both take the
 * device lock first. A device_ of 0 means closed, and Post, SetGain and Close then return at once.
 */
#include "device/sdl/audio_device.h"

#include <span>
#include <utility>

namespace haybop {

AudioDevice::AudioDevice(Clock now) : now_(std::move(now)) {}

AudioDevice::~AudioDevice() {
  Close();
}

void AudioDevice::Callback(void* user, Uint8* stream, int length) {
  auto* self = static_cast<AudioDevice*>(user);
  // SDL gives the length in bytes: 1024 bytes are 256 floats.
  const auto count = static_cast<std::size_t>(length) / sizeof(float);
  self->speaker_->Render(self->now_(), std::span<float>(reinterpret_cast<float*>(stream), count));
}

void AudioDevice::Open(double gain, SpeakerMeter* meter) {
  if (device_ != 0) return;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;  // no sound then, and no fuss
  SDL_AudioSpec want{};
  want.freq = ToneSynth::kSampleRate;
  want.format = AUDIO_F32SYS;
  want.channels = 1;
  want.samples = Speaker::kDefaultBlockSamples;
  want.callback = &AudioDevice::Callback;
  want.userdata = this;
  SDL_AudioSpec have{};
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (device_ == 0) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return;
  }
  format_ = Format{true, have.freq, have.samples};
  speaker_ = std::make_unique<Speaker>(have.samples);
  speaker_->SetGain(gain);
  if (meter != nullptr) {
    speaker_->OnPlaced([meter](const Speaker::Placement& placed) { meter->Count(placed); });
  }
  // SDL opens a device paused. The callback uses speaker_ unchecked, so it may start only now that
  // the speaker exists.
  SDL_PauseAudioDevice(device_, 0);
}

void AudioDevice::Close() {
  if (device_ == 0) return;
  // No callback runs once this returns, so speaker_ must be freed after it.
  SDL_CloseAudioDevice(device_);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  device_ = 0;
  format_ = Format{};
  speaker_.reset();
}

void AudioDevice::Post(const GameClock::Mark& mark, unsigned hz) {
  if (device_ == 0) return;
  SDL_LockAudioDevice(device_);
  speaker_->Post(mark.us, hz, mark.lostUs, mark.fresh);
  SDL_UnlockAudioDevice(device_);
}

void AudioDevice::SetGain(double gain) {
  if (device_ == 0) return;
  SDL_LockAudioDevice(device_);
  speaker_->SetGain(gain);
  SDL_UnlockAudioDevice(device_);
}

}  // namespace haybop

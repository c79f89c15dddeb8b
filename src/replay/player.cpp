#include "replay/player.h"

#include <utility>

#include "device/keys.h"
#include "replay/recorder.h"

namespace haybop {

namespace {
constexpr std::uint8_t kSpace = ' ';
}  // namespace

ReplayPlayer::ReplayPlayer(Replay replay) : replay_(std::move(replay)) {}

ReplayPlace ReplayPlayer::Ask() {
  const ReplayPlace place{delays_, queries_};
  ++queries_;
  return place;
}

bool ReplayPlayer::KeyHere(const ReplayPlace& place) {
  // A key once seen stays in the buffer until it is read.
  if (pendingScan_ || headDelivered_) return true;
  if (next_ >= replay_.records.size()) return false;
  const ReplayRecord& r = replay_.records[next_];
  if (r.kind != ReplayRecord::Kind::Key) {
    // Seeds and turns are met by the host's calls. A turn the game has not
    // played by its place on the timeline: the match took another course.
    if (r.kind == ReplayRecord::Kind::Turn && r.turn.delays < place.delays) {
      Differ(InstalledPlatform(), r.turn.number, "its place on the timeline");
    }
    return false;
  }
  // A key the game should have seen already, and did not.
  if (r.key.place < place) Differ(InstalledPlatform(), NextTurn(), "the keys it read");
  headDelivered_ = r.key.place == place;
  return headDelivered_;
}

void ReplayPlayer::TakeHostKeys(Platform& platform) {
  while (platform.KeyPressed()) {
    const std::uint8_t code = platform.ReadKey();
    std::uint8_t scan = 0;
    if (code == 0) scan = platform.ReadKey();
    if (code == kKeyEscape || (code == 0 && scan == kScanF10)) End(platform, Ending::kStopped);
    if (code == kSpace) Pause(platform);
    if (code == 'f' || code == 'F' || (code == 0 && scan == kScanRight)) fast_ = !fast_;
  }
}

void ReplayPlayer::Pause(Platform& platform) {
  paused_ = true;
  // The tone of the moment would go on sounding; the game's next tone, or
  // its next silence, comes as it would have.
  platform.StopTone();
  while (paused_) {
    platform.WaitForKey();
    const std::uint8_t code = platform.ReadKey();
    std::uint8_t scan = 0;
    if (code == 0) scan = platform.ReadKey();
    if (code == kKeyEscape || (code == 0 && scan == kScanF10)) End(platform, Ending::kStopped);
    if (code == kSpace) paused_ = false;
    if (code == 'f' || code == 'F' || (code == 0 && scan == kScanRight)) fast_ = !fast_;
  }
}

void ReplayPlayer::Wait(Platform& platform, unsigned ms) {
  if (fast_) {
    owedMs_ += ms;
    ms = owedMs_ / kFastFactor;
    owedMs_ -= ms * kFastFactor;
  }
  platform.Delay(ms);
}

void ReplayPlayer::End(Platform& platform, Ending ending) {
  ending_ = ending;
  // A replay over ends where the game waits for a key, in silence; one cut
  // short may leave a tone going.
  if (ending == Ending::kFinished) {
    platform.Delay(kLastPictureMs);
  } else {
    platform.StopTone();
  }
  EndProgram(ending == Ending::kDiffers ? 1 : 0);
}

void ReplayPlayer::Differ(Platform& platform, std::uint32_t turn, std::string what) {
  differingTurn_ = turn;
  whatDiffered_ = std::move(what);
  problem_ = TurnDiffers(turn);
  End(platform, Ending::kDiffers);
}

bool ReplayPlayer::KeyPressed(Platform& platform) {
  TakeHostKeys(platform);
  return KeyHere(Ask());
}

std::uint8_t ReplayPlayer::ReadKey(Platform& platform) {
  TakeHostKeys(platform);
  const ReplayPlace place = Ask();
  if (pendingScan_) {
    const std::uint8_t scan = *pendingScan_;
    pendingScan_.reset();
    return scan;
  }
  if (!KeyHere(place)) {
    // The game waits for a key the replay does not have: it is over.
    if (next_ >= replay_.records.size()) End(platform, Ending::kFinished);
    Differ(platform, NextTurn(), "the keys it read");
  }
  Wait(platform, kTypingMs);
  headDelivered_ = false;
  const ReplayKey& key = replay_.records[next_++].key;
  if (key.code == 0) pendingScan_ = key.scan;
  return key.code;
}

void ReplayPlayer::WaitForKey(Platform& platform) {
  TakeHostKeys(platform);
  if (!KeyHere(Ask())) {
    if (next_ >= replay_.records.size()) End(platform, Ending::kFinished);
    Differ(platform, NextTurn(), "the keys it read");
  }
  Wait(platform, kTypingMs);
}

void ReplayPlayer::Delay(Platform& platform, unsigned ms) {
  Wait(platform, ms);
  ++delays_;
  queries_ = 0;
  TakeHostKeys(platform);
}

Seating ReplayPlayer::Seats() {
  return {};
}

std::uint64_t ReplayPlayer::ChooseSeed() {
  if (next_ < replay_.records.size() && replay_.records[next_].kind == ReplayRecord::Kind::Seed) {
    return replay_.records[next_++].seed;
  }
  // A match the replay does not have: either it is over, or it went otherwise.
  if (next_ >= replay_.records.size()) End(InstalledPlatform(), Ending::kFinished);
  Differ(InstalledPlatform(), NextTurn(), "its matches");
}

void ReplayPlayer::TurnPlayed(int /*turn*/, const MatchState& state, const Screen& screen) {
  const std::uint32_t number = NextTurn();
  if (next_ >= replay_.records.size()) End(InstalledPlatform(), Ending::kFinished);
  const ReplayRecord& r = replay_.records[next_];
  if (r.kind != ReplayRecord::Kind::Turn) Differ(InstalledPlatform(), number, "the keys it read");
  if (r.turn.delays != delays_) Differ(InstalledPlatform(), number, "its place on the timeline");
  if (r.turn.pageChecksum != PageChecksum(screen)) Differ(InstalledPlatform(), number, "the page");
  if (r.turn.stateChecksum != StateChecksum(state))
    Differ(InstalledPlatform(), number, "the match state");
  ++next_;
  turnsChecked_ = number;
}

}  // namespace haybop

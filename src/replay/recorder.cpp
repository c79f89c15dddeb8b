/*
 * Passes the game's key questions and delays on to the platform and lists seeds, keystrokes and
 * turns in the order they happen. A place on the timeline is the number of delays so far and of
 * questions since the last one; ReplayPlayer counts the same way, and playback holds only while
 * both do. KeyPressed and WaitForKey note where a waiting key was first seen, and ReadKey uses
 * that note up.
 */
#include "replay/recorder.h"

#include <array>
#include <cstring>
#include <utility>

namespace haybop {

namespace {

// Little-endian, whatever the machine.
template <typename T>
void Put(std::vector<std::uint8_t>& bytes, T value) {
  std::uint64_t bits = 0;
  // A cast would cut a double's fraction, 45.5 to 45, so its bits are copied instead.
  if constexpr (sizeof(T) == 8 && !std::is_integral_v<T>) {
    std::memcpy(&bits, &value, 8);
  } else {
    bits = static_cast<std::uint64_t>(value);
  }
  for (std::size_t i = 0; i < sizeof(T); ++i)
    bytes.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
}

}  // namespace

std::uint32_t PageChecksum(const Screen& screen) {
  return ReplayChecksum(screen.pages[0]);
}

std::uint32_t StateChecksum(const MatchState& s) {
  // The seats are left out: they say where the keys came from, not what
  // they did, and a replay plays the same match from another seat.
  std::vector<std::uint8_t> bytes;
  // Order and width of the fields shape the checksum: changing either makes replays recorded
  // earlier differ.
  Put(bytes, s.PointsToWin);
  Put(bytes, s.ComputerMode);
  Put(bytes, static_cast<std::uint8_t>(s.FirstPlayer));
  Put(bytes, static_cast<std::uint8_t>(s.Current));
  Put(bytes, s.DanScore);
  Put(bytes, s.StanScore);
  Put(bytes, static_cast<std::uint8_t>(s.MatchOver ? 1 : 0));
  Put(bytes, s.DanGroundY);
  Put(bytes, s.StanGroundY);
  Put(bytes, s.Wind);
  Put(bytes, s.ComputerLastX);
  Put(bytes, s.Launch.Angle);
  Put(bytes, s.Launch.Speed);
  Put(bytes, s.ComputerShot.Angle);
  Put(bytes, s.ComputerShot.Speed);
  Put(bytes, s.Seed);
  return ReplayChecksum(bytes);
}

ReplayRecorder::ReplayRecorder(std::string gameVersion) {
  replay_.gameVersion = std::move(gameVersion);
}

Replay ReplayRecorder::UpToLastTurn() const {
  Replay kept;
  kept.gameVersion = replay_.gameVersion;
  std::size_t end = 0;
  // Seed, Key, Turn, Key gives end 3 and drops the last key; without a turn nothing is kept.
  for (std::size_t i = 0; i < replay_.records.size(); ++i) {
    if (replay_.records[i].kind == ReplayRecord::Kind::Turn) end = i + 1;
  }
  kept.records.assign(replay_.records.begin(),
                      replay_.records.begin() + static_cast<std::ptrdiff_t>(end));
  return kept;
}

ReplayPlace ReplayRecorder::Ask() {
  const ReplayPlace place{delays_, queries_};
  ++queries_;
  return place;
}

bool ReplayRecorder::KeyPressed(Platform& platform) {
  const ReplayPlace place = Ask();
  const bool pressed = platform.KeyPressed();
  // Later questions about the same key must not move its place, since playback delivers it at the
  // first.
  if (pressed && !headSeen_) {
    headSeen_ = true;
    headPlace_ = place;
  }
  return pressed;
}

std::uint8_t ReplayRecorder::ReadKey(Platform& platform) {
  const ReplayPlace place = Ask();
  const std::uint8_t code = platform.ReadKey();
  // A key read with no question before it takes the place of the read itself.
  const ReplayPlace seen = headSeen_ ? headPlace_ : place;
  headSeen_ = false;
  ReplayRecord record;
  record.kind = ReplayRecord::Kind::Key;
  if (extended_) {
    // The scan code is the second half of the keystroke whose 0 came first.
    extended_ = false;
    record.key = {extendedPlace_, 0, code};
    // A scan code of 0 is no keystroke a PC gives; it is not kept.
    if (code != 0) replay_.records.push_back(record);
  } else if (code == 0) {
    // Nothing is recorded until the scan code comes: 0 and then 72 make one record with the place
    // of the 0.
    extended_ = true;
    extendedPlace_ = seen;
  } else {
    record.key = {seen, code, 0};
    replay_.records.push_back(record);
  }
  return code;
}

void ReplayRecorder::WaitForKey(Platform& platform) {
  const ReplayPlace place = Ask();
  platform.WaitForKey();
  if (!headSeen_) {
    headSeen_ = true;
    headPlace_ = place;
  }
}

void ReplayRecorder::Delay(Platform& platform, unsigned ms) {
  platform.Delay(ms);
  // A key arriving during the third delay is first seen at {3, 0} or later.
  ++delays_;
  queries_ = 0;
}

std::uint64_t ReplayRecorder::ChooseSeed() {
  const std::uint64_t seed = MatchHost::ChooseSeed();
  ReplayRecord record;
  record.kind = ReplayRecord::Kind::Seed;
  record.seed = seed;
  replay_.records.push_back(record);
  return seed;
}

void ReplayRecorder::TurnPlayed(int /*turn*/, const MatchState& state, const Screen& screen) {
  ReplayRecord record;
  record.kind = ReplayRecord::Kind::Turn;
  record.turn = {++turns_, delays_, PageChecksum(screen), StateChecksum(state)};
  replay_.records.push_back(record);
  // Runs after the push, so UpToLastTurn called from the hook includes this turn.
  if (onTurn_) onTurn_(*this);
}

}  // namespace haybop

// One match on two machines, as the same game on both: a KeyTap that lets
// the game see a key only where it waits for one, so that both machines'
// games ask the same questions and get the same answers at the same places
// on their timelines, however late the other machine's keys come in.
//
// - At a wait for a key (ReadKey or WaitForKey with nothing in the buffer)
//   the key comes from the farmer in focus: this machine's keyboard (the key
//   goes out as a replay record, `key D Q CC`, at the wait's place), or the
//   other machine (the game waits for its record, which must name this very
//   place). When both count (the wait after a barn hit) the host's machine
//   decides: its own first key, or the guest's if that came first, sent out
//   either way; the guest sends its key as a bid and takes what the host
//   decided.
// - Where the game only looks (KeyPressed) it sees what the waits put in the
//   buffer and nothing else; a key of this keyboard's found there is thrown
//   away, as the flight and the keyboard's flush throw such keys away at one
//   keyboard. F10 leaves the game from anywhere, on this machine alone.
// - Each machine's first lines are a replay's first two, so the other
//   knows its game's version: two versions may play otherwise, so they do
//   not play together.
// - The host's machine chooses the seed and sends it (`seed S`); the guest
//   takes it. After each turn both send `turn N D P S` and hold their own
//   against the other's before playing on: a turn that differs ends the
//   online match (Ended() says why), and each machine keeps its own replay.
//
// Once the online match has ended (this machine's F10, the other machine
// gone, a turn that differs) the tap passes every question straight to the
// platform, so the game plays on at this keyboard.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "device/host/replay_file.h"
#include "device/platform.h"
#include "shell/match.h"

namespace haybop {

class OnlineTap;

// The way to the other machine, a record line at a time (no line end).
class OnlineLink {
 public:
  virtual ~OnlineLink() = default;
  virtual void Send(std::string_view line) = 0;
  // Says this machine leaves the match (its F10).
  virtual void Leave() = 0;
  // Called while the game waits for the other machine, between short
  // delays: a link whose lines do not come in through OnlineTap::Take on
  // their own hands them over here.
  virtual void Pump(OnlineTap& /*tap*/) {}
};

class OnlineTap : public KeyTap {
 public:
  enum class Side : std::uint8_t { kHost, kGuest };
  enum class Ending : std::uint8_t {
    kPlaying,    // the online match goes on
    kLeft,       // this machine's F10
    kOtherLeft,  // the other machine left or was lost for good
    kDiffers,    // a turn came out otherwise on the two machines
    kDamaged,    // the other machine sent what cannot be read or does not fit
    kOtherGame,  // the other machine runs another version of the game
  };

  // How long the game's wait for the other machine sleeps between looks.
  static constexpr unsigned kPollMs = 5;

  OnlineTap(Side side, OnlineLink& link, std::string gameVersion);

  // A line from the other machine (on the game's thread).
  void Take(std::string_view line);
  // The other machine is gone (it left, or its line stayed lost).
  void OtherGone();

  Ending Ended() const { return ending_; }
  // One line for people saying why the online match ended; empty while it
  // goes on.
  const std::string& Why() const { return why_; }

  bool KeyPressed(Platform& platform) override;
  std::uint8_t ReadKey(Platform& platform) override;
  void WaitForKey(Platform& platform) override;
  void Delay(Platform& platform, unsigned ms) override;

  // The match host's parts: the host's machine sends the seed it chose, the
  // guest's waits for it (and keeps `chosen` once the match is no longer
  // online).
  std::uint64_t ShareSeed(Platform& platform, std::uint64_t chosen);
  // Sends this machine's turn and waits for the other's to hold it against.
  void ShareTurn(Platform& platform, int turn, const MatchState& state, const Screen& screen);

 private:
  ReplayPlace Ask();
  bool Online() const { return ending_ == Ending::kPlaying; }
  void End(Ending ending, std::string why);
  // Fills the buffer with one keystroke at this place, from whoever's turn
  // it is to type; false if the online match ended meanwhile.
  bool Fill(Platform& platform, ReplayPlace place);
  // This keyboard's keystroke, if one is waiting; F10 leaves.
  std::optional<ReplayKey> LocalKey(Platform& platform, ReplayPlace place);
  void ThrowAwayLocalKeys(Platform& platform);
  void Send(const ReplayRecord& record);
  void Put(const ReplayKey& key);
  void WaitAWhile(Platform& platform);
  void Leave();

  Side side_;
  OnlineLink& link_;
  std::string gameVersion_;
  bool greeted_ = false;
  ReplayReader reader_;
  std::size_t readRecords_ = 0;
  std::deque<ReplayKey> theirKeys_;
  std::deque<std::uint64_t> theirSeeds_;
  std::map<std::uint32_t, ReplayTurn> theirTurns_;
  std::deque<std::uint8_t> buffer_;  // what the game's buffer holds
  std::uint64_t delays_ = 0;
  std::uint32_t queries_ = 0;
  std::uint32_t turns_ = 0;
  Ending ending_ = Ending::kPlaying;
  std::string why_;
};

}  // namespace haybop

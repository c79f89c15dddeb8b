/*
 * Keeps two games in step by tying each keystroke to a place: the delays so far and the questions
 * asked since the last one. Lines from the link pass through the replay reader into queues of keys
 * and seeds and a map of turns, which the waits draw on while they pump the link. Keys that count
 * become bytes in one buffer, and the game reads from there. A call inside a wait can end the
 * match, so Online() is tested again before anything is sent or used.
 */
#include "replay/online_tap.h"

#include <utility>

#include "device/keys.h"
#include "replay/recorder.h"

namespace haybop {

namespace {

std::string PlaceText(ReplayPlace place) {
  return std::to_string(place.delays) + " " + std::to_string(place.queries);
}

}  // namespace

namespace {

std::string WithoutLineEnd(std::string line) {
  if (!line.empty() && line.back() == '\n') line.pop_back();
  return line;
}

}  // namespace

// The other machine's lines are a replay as it is made: the reader holds
// them to the same rules (order, form) as a file.
OnlineTap::OnlineTap(Side side, OnlineLink& link, std::string gameVersion)
    : side_(side), link_(link), gameVersion_(std::move(gameVersion)) {}

// The first ending stands; later calls change nothing. Buffered bytes go, because reads after the
// end bypass the buffer.
void OnlineTap::End(Ending ending, std::string why) {
  if (!Online()) return;
  ending_ = ending;
  why_ = std::move(why);
  buffer_.clear();
}

// Ends the match before telling the link, so an OtherGone() arriving in response cannot replace
// kLeft.
void OnlineTap::Leave() {
  if (!Online()) return;
  End(Ending::kLeft, "You left the match.");
  link_.Leave();
}

void OnlineTap::OtherGone() {
  End(Ending::kOtherLeft, "The other farmer has left.");
}

void OnlineTap::Take(std::string_view line) {
  if (!Online()) return;
  if (!reader_.Take(line)) {
    End(Ending::kDamaged,
        "The other machine sent a record that cannot be read (" + reader_.Problem() + ").");
    return;
  }
  const std::string& theirs = reader_.Taken().gameVersion;
  if (!theirs.empty() && theirs != gameVersion_) {
    End(Ending::kOtherGame, "The other machine runs version " + theirs +
                                " of the game and this one " + gameVersion_ +
                                ": they cannot play one match.");
    return;
  }
  const std::vector<ReplayRecord>& records = reader_.Taken().records;
  // The reader keeps its records, so readRecords_ remembers how far earlier calls got: with 3
  // records and readRecords_ at 2, only the third is queued.
  for (; readRecords_ < records.size(); ++readRecords_) {
    const ReplayRecord& r = records[readRecords_];
    switch (r.kind) {
      case ReplayRecord::Kind::Key:
        theirKeys_.push_back(r.key);
        break;
      case ReplayRecord::Kind::Seed:
        theirSeeds_.push_back(r.seed);
        break;
      case ReplayRecord::Kind::Turn:
        // Filed by number, since their turn may arrive before this machine has finished its own.
        theirTurns_[r.turn.number] = r.turn;
        break;
    }
  }
}

// The count rises after the place is made: after two delays, three questions get 2 0, 2 1 and 2 2.
ReplayPlace OnlineTap::Ask() {
  const ReplayPlace place{delays_, queries_};
  ++queries_;
  return place;
}

// The two opening lines go out just ahead of the first record, as the receiving reader expects a
// replay's order.
void OnlineTap::Send(const ReplayRecord& record) {
  if (!greeted_) {
    greeted_ = true;
    link_.Send(WithoutLineEnd(HeaderLine()));
    link_.Send(WithoutLineEnd(GameLine(gameVersion_)));
  }
  link_.Send(WithoutLineEnd(RecordLine(record)));
}

void OnlineTap::Put(const ReplayKey& key) {
  buffer_.push_back(key.code);
  // An extended key is two bytes, so the game fetches it with two ReadKey calls, and each of them
  // counts as a question.
  if (key.code == kKeyExtended) buffer_.push_back(key.scan);
}

void OnlineTap::WaitAWhile(Platform& platform) {
  link_.Pump(*this);
  // Straight to the platform: the game's own timeline does not count it.
  if (Online()) platform.Delay(kPollMs);
}

std::optional<ReplayKey> OnlineTap::LocalKey(Platform& platform, ReplayPlace place) {
  // Only this keyboard: the other machine's keys come through the link.
  const KeyFocus said = platform.Focus();
  if (!said.keyboard) platform.SetFocus(kKeyboardKeys);
  std::optional<ReplayKey> key;
  if (platform.KeyPressed()) {
    ReplayKey k{place, platform.ReadKey(), 0};
    if (k.code == kKeyExtended) k.scan = platform.ReadKey();
    key = k;
  }
  platform.SetFocus(said);
  if (key && key->code == kKeyExtended && key->scan == kScanF10) {
    // F10 is this machine's alone: it leaves here, and the other hears so.
    Leave();
    TakeExitPath();
  }
  return key;
}

void OnlineTap::ThrowAwayLocalKeys(Platform& platform) {
  // Going through LocalKey keeps F10 working while other keys are dropped.
  while (Online() && LocalKey(platform, {delays_, queries_})) {
  }
}

bool OnlineTap::Fill(Platform& platform, ReplayPlace place) {
  const KeyFocus focus = platform.Focus();
  const bool both = focus.keyboard && focus.elsewhere;
  bool bid = false;
  for (;;) {
    if (!Online()) return false;
    // Bids the host passed over, at waits it has left.
    while (side_ == Side::kHost && !theirKeys_.empty() && theirKeys_.front().place < place) {
      theirKeys_.pop_front();
    }
    // Their key is looked at before this keyboard, so a bid already here beats a host key not yet
    // read.
    if (focus.elsewhere && !theirKeys_.empty()) {
      const ReplayKey key = theirKeys_.front();
      if (key.place != place) {
        End(Ending::kDiffers, "The two machines no longer play the same match: a key at " +
                                  PlaceText(key.place) + " came where this one waited at " +
                                  PlaceText(place) + ".");
        return false;
      }
      theirKeys_.pop_front();
      // The host's decision goes back to the guest, whose bid it was.
      if (both && side_ == Side::kHost) Send({ReplayRecord::Kind::Key, 0, key, {}});
      Put(key);
      return true;
    }
    if (focus.keyboard) {
      // The guest bids once for each wait; its further keys are thrown away until the host's
      // answer comes.
      if (!both || !bid) {
        // A lone keyboard waits on the platform itself, so its wait for a
        // key is the platform's own.
        if (!both) {
          const KeyFocus said = platform.Focus();
          platform.SetFocus(kKeyboardKeys);
          platform.WaitForKey();
          platform.SetFocus(said);
        }
        if (const std::optional<ReplayKey> key = LocalKey(platform, place)) {
          // F10 has ended the match inside LocalKey yet is still returned, and it must not go out
          // as a key.
          if (!Online()) return false;
          Send({ReplayRecord::Kind::Key, 0, *key, {}});
          if (!both || side_ == Side::kHost) {
            Put(*key);
            return true;
          }
          // The guest's key is a bid; the host's answer says whose counts.
          bid = true;
        }
      } else {
        ThrowAwayLocalKeys(platform);
      }
    } else {
      ThrowAwayLocalKeys(platform);
    }
    WaitAWhile(platform);
  }
}

bool OnlineTap::KeyPressed(Platform& platform) {
  if (!Online()) return platform.KeyPressed();
  // A look uses up a place even when it finds nothing, so both games must look equally often.
  Ask();
  if (buffer_.empty()) ThrowAwayLocalKeys(platform);
  if (!Online()) return platform.KeyPressed();
  return !buffer_.empty();
}

std::uint8_t OnlineTap::ReadKey(Platform& platform) {
  if (!Online()) return platform.ReadKey();
  const ReplayPlace place = Ask();
  if (buffer_.empty() && !Fill(platform, place)) return platform.ReadKey();
  const std::uint8_t code = buffer_.front();
  buffer_.pop_front();
  return code;
}

void OnlineTap::WaitForKey(Platform& platform) {
  if (!Online()) {
    platform.WaitForKey();
    return;
  }
  const ReplayPlace place = Ask();
  // The key stays buffered: filled here at 4 0, it is handed out by a ReadKey at 4 1 without
  // another wait.
  if (buffer_.empty() && !Fill(platform, place)) platform.WaitForKey();
}

void OnlineTap::Delay(Platform& platform, unsigned ms) {
  platform.Delay(ms);
  // Counts calls, not milliseconds, and goes on counting after the match has ended.
  ++delays_;
  queries_ = 0;
}

std::uint64_t OnlineTap::ShareSeed(Platform& platform, std::uint64_t chosen) {
  if (!Online()) return chosen;
  if (side_ == Side::kHost) {
    Send({ReplayRecord::Kind::Seed, chosen, {}, {}});
    return chosen;
  }
  while (Online() && theirSeeds_.empty()) {
    ThrowAwayLocalKeys(platform);
    WaitAWhile(platform);
  }
  if (!Online()) return chosen;
  const std::uint64_t seed = theirSeeds_.front();
  theirSeeds_.pop_front();
  return seed;
}

void OnlineTap::ShareTurn(Platform& platform, int /*turn*/, const MatchState& state,
                          const Screen& screen) {
  if (!Online()) return;
  // Numbered from 1 by this tap's own counter, not by the turn passed in.
  const ReplayTurn mine{++turns_, delays_, PageChecksum(screen), StateChecksum(state)};
  // Sent before waiting; if both machines waited first, neither would ever get the other's turn.
  Send({ReplayRecord::Kind::Turn, 0, {}, mine});
  // Never play on divergent: the next turn waits for the other's word.
  while (Online() && theirTurns_.find(mine.number) == theirTurns_.end()) {
    ThrowAwayLocalKeys(platform);
    WaitAWhile(platform);
  }
  if (!Online()) return;
  const ReplayTurn theirs = theirTurns_[mine.number];
  theirTurns_.erase(mine.number);
  if (theirs != mine) {
    End(Ending::kDiffers, "The two machines no longer play the same match: turn " +
                              std::to_string(mine.number) +
                              " came out otherwise on the other one. Both keep their replay.");
  }
}

}  // namespace haybop

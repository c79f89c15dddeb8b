// The sound card's clock, as its callbacks show it: when each sample is due
// out, on the game's clock, and whether the card runs fast against it.
//
// A callback that comes late says little: the earliest of the recent ones
// is the card's own rhythm. A card that starts by filling its buffer in a
// rush has not shown that rhythm yet, so for its first callbacks the samples
// are taken as due a few blocks earlier than they seem: a change placed
// then gets more lead, never less. A card that plays faster than the
// game's clock runs eats into the lead of a long run of tones; Fastness
// says by how much, from the earliest callbacks of a few seconds.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace haybop {

class CardClock {
 public:
  explicit CardClock(int blockSamples);

  // A callback at nowUs on the game's clock, rendering from sample position on.
  void Tick(std::int64_t nowUs, std::int64_t position);
  // When sample 0 was due out, on the game's clock; 0 before the first tick.
  std::int64_t OriginUs() const;
  // How much faster than the game's clock the card plays: 0.03 for 3 %.
  // 0 for a card on time or slow, and until a second or two has shown it.
  double Fastness() const { return fastness_; }

 private:
  struct Seen {
    std::int64_t atUs;
    std::int64_t originUs;
  };
  static constexpr std::size_t kRecent = 64;
  static constexpr std::int64_t kWindowUs = 200000;
  static constexpr std::uint64_t kSettleTicks = 8;
  static constexpr int kSettleBlocks = 3;
  static constexpr std::int64_t kEpochUs = 250000;
  static constexpr std::size_t kEpochs = 12;  // 3 s
  static constexpr std::size_t kEpochsForRate = 4;

  void CloseEpoch();

  std::int64_t blockUs_;
  std::array<Seen, kRecent> recent_{};
  std::uint64_t ticks_ = 0;
  // The earliest origin of each quarter second, for the card's rate.
  std::array<Seen, kEpochs> epochs_{};
  std::size_t epochCount_ = 0;
  Seen epoch_{};
  bool inEpoch_ = false;
  double fastness_ = 0;
};

}  // namespace haybop

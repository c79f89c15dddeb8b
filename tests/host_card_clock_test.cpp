#include <gtest/gtest.h>

#include <cmath>

#include "device/host/card_clock.h"
#include "device/host/tone_synth.h"

namespace haybop {
namespace {

constexpr int kBlock = 240;  // 5 ms
constexpr std::int64_t kBlockUs = 5000;

// A card whose callbacks come every block, speed times as fast as the
// game's clock runs, from a time at which sample 0 was due.
struct Callbacks {
  CardClock clock{kBlock};
  std::int64_t originUs = 2'000'000;
  double speed = 1.0;
  std::int64_t position = 0;

  std::int64_t DueUs(std::int64_t sample) const {
    return originUs +
           std::llround(static_cast<double>(sample) * 1e6 / ToneSynth::kSampleRate / speed);
  }
  void Tick(std::int64_t lateUs = 0) {
    clock.Tick(DueUs(position) + lateUs, position);
    position += kBlock;
  }
};

TEST(CardClockTest, ACallbackThatComesLateDoesNotMoveTheOrigin) {
  Callbacks card;
  for (int i = 0; i < 40; ++i) card.Tick();
  for (int i = 0; i < 200; ++i) {
    card.Tick(i % 3 == 0 ? 4000 : i % 7 == 0 ? 12000 : 0);
    EXPECT_EQ(card.clock.OriginUs(), card.originUs) << i;
  }
}

TEST(CardClockTest, WhileTheCardRushesAtStartTheSamplesAreTakenAsDueEarlier) {
  // It fills four blocks of its buffer at once, then asks for one each time
  // one has played: by the rhythm that follows, the first of the rush came
  // three blocks late, and the samples it rendered look due that much later.
  Callbacks card;
  const std::int64_t start = card.originUs + 3 * kBlockUs;
  for (int i = 0; i < 4; ++i) {
    card.clock.Tick(start + i * 50, card.position);
    card.position += kBlock;
    // Never later than the card's own origin, so no change gets too little lead.
    EXPECT_LE(card.clock.OriginUs(), card.originUs) << i;
  }
  for (int i = 0; i < 20; ++i) {
    card.Tick();
    EXPECT_LE(card.clock.OriginUs(), card.originUs) << i;
  }
  EXPECT_EQ(card.clock.OriginUs(), card.originUs);
}

TEST(CardClockTest, ACardThatLosesTimeIsFollowedWithinAFifthOfASecond) {
  // After a stall the card plays on from where it was: every sample from
  // then on is due 20 ms later.
  Callbacks card;
  for (int i = 0; i < 100; ++i) card.Tick();
  card.originUs += 20000;
  for (int i = 0; i < 50; ++i) {
    card.Tick();
    // Until the old callbacks leave the window the samples count as due earlier: more lead.
    EXPECT_LE(card.clock.OriginUs(), card.originUs) << i;
  }
  EXPECT_EQ(card.clock.OriginUs(), card.originUs);
}

struct PaceCase {
  double speed;
  double fastness;
};

class CardClockPaceTest : public testing::TestWithParam<PaceCase> {};

TEST_P(CardClockPaceTest, ToldHowFastTheCardPlays) {
  const PaceCase& c = GetParam();
  Callbacks card;
  card.speed = c.speed;
  for (int i = 0; i < 100; ++i) card.Tick(i % 5 == 0 ? 2000 : 0);
  EXPECT_EQ(card.clock.Fastness(), 0) << "too soon to tell";
  for (int i = 0; i < 1000; ++i) card.Tick(i % 5 == 0 ? 2000 : 0);
  EXPECT_NEAR(card.clock.Fastness(), c.fastness, 0.002);
}

INSTANTIATE_TEST_SUITE_P(Cards, CardClockPaceTest,
                         testing::Values(PaceCase{1.0, 0}, PaceCase{1.03, 0.03 / 1.03},
                                         PaceCase{1.0001, 0}, PaceCase{0.97, 0},
                                         PaceCase{1.5, 0.1}));

}  // namespace
}  // namespace haybop

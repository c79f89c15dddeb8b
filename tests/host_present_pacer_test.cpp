#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "device/host/present_pacer.h"

namespace haybop {
namespace {

constexpr std::int64_t kRefreshUs = 16667;

// A presenter that looks every stepUs from 0 to endUs, with the game
// changing what (if anything) at every look, and a showing costing costUs.
// Returns when each present began.
std::vector<std::int64_t> Look(PresentPacer& pacer, std::int64_t endUs, std::int64_t stepUs,
                               unsigned what, std::int64_t costUs = 0) {
  std::vector<std::int64_t> starts;
  for (std::int64_t now = 0; now < endUs; now += stepUs) {
    if (what != 0) pacer.Changed(what);
    // A slow showing keeps this presenter busy: it looks again only after it.
    if (!starts.empty() && now < starts.back() + costUs) continue;
    if (pacer.Due(now)) {
      pacer.Presented(now, now + costUs);
      starts.push_back(now);
    }
  }
  return starts;
}

TEST(PresentPacerTest, NothingChangedNothingShown) {
  PresentPacer pacer(kRefreshUs);
  EXPECT_FALSE(pacer.Due(0));
  EXPECT_FALSE(pacer.Due(10000000));
  EXPECT_EQ(pacer.NextUs(), PresentPacer::kNever);
  EXPECT_TRUE(Look(pacer, 1000000, 1000, 0).empty());
}

TEST(PresentPacerTest, TheFirstChangeIsShownAtOnce) {
  PresentPacer pacer(kRefreshUs);
  pacer.Changed(PresentPacer::kPage);
  EXPECT_TRUE(pacer.Due(0));
  EXPECT_EQ(pacer.Pending(), PresentPacer::kPage);
}

TEST(PresentPacerTest, ShowsAtMostOncePerRefreshHoweverOftenTheGameDraws) {
  // A flight draws a frame every 3 ms; the presenter looks every millisecond.
  PresentPacer pacer(kRefreshUs);
  const std::vector<std::int64_t> starts = Look(pacer, 1000000, 1000, PresentPacer::kPage);
  // Looking every millisecond, a refresh of 16.667 ms comes round every 17 ms:
  // 59 showings in a second, none sooner than a refresh after the last.
  EXPECT_EQ(starts.size(), 59U);
  for (std::size_t i = 1; i < starts.size(); ++i) {
    EXPECT_GE(starts[i] - starts[i - 1], kRefreshUs) << i;
    EXPECT_LT(starts[i] - starts[i - 1], kRefreshUs + 1000) << i;
  }
  EXPECT_EQ(pacer.Presents(), starts.size());
}

TEST(PresentPacerTest, ShowsNothingMoreUntilSomethingChanges) {
  PresentPacer pacer(kRefreshUs);
  pacer.Changed(PresentPacer::kPage);
  ASSERT_TRUE(pacer.Due(0));
  pacer.Presented(0, 2000);
  // A whole second of looking at a picture that stands still.
  for (std::int64_t now = 0; now < 1000000; now += 1000) EXPECT_FALSE(pacer.Due(now)) << now;
  EXPECT_EQ(pacer.NextUs(), PresentPacer::kNever);
  pacer.Changed(PresentPacer::kPage);
  EXPECT_TRUE(pacer.Due(1000000));
}

TEST(PresentPacerTest, EveryKindOfChangeIsShown) {
  for (const unsigned what : {PresentPacer::kPage, PresentPacer::kPalette, PresentPacer::kConsole,
                              PresentPacer::kWindow}) {
    PresentPacer pacer(kRefreshUs);
    pacer.Changed(PresentPacer::kPage);
    pacer.Presented(0, 1000);
    EXPECT_FALSE(pacer.Due(50000)) << what;
    pacer.Changed(what);
    EXPECT_TRUE(pacer.Due(50000)) << what;
    EXPECT_EQ(pacer.Pending(), what);
  }
}

TEST(PresentPacerTest, AChangeJustAfterAShowingWaitsForTheNextRefresh) {
  PresentPacer pacer(kRefreshUs);
  pacer.Changed(PresentPacer::kPalette);
  pacer.Presented(100000, 101000);
  pacer.Changed(PresentPacer::kPage);
  EXPECT_FALSE(pacer.Due(101000));
  EXPECT_FALSE(pacer.Due(100000 + kRefreshUs - 1));
  EXPECT_EQ(pacer.NextUs(), 100000 + kRefreshUs);
  EXPECT_TRUE(pacer.Due(100000 + kRefreshUs));
}

TEST(PresentPacerTest, ASlowShowingIsFollowedOnlyOnceItHasEnded) {
  // Showing costs 40 ms, more than two refreshes: showings follow one
  // another, never overlapping, each of the newest picture.
  PresentPacer pacer(kRefreshUs);
  const std::vector<std::int64_t> starts = Look(pacer, 1000000, 1000, PresentPacer::kPage, 40000);
  EXPECT_EQ(starts.size(), 25U);
  for (std::size_t i = 1; i < starts.size(); ++i) EXPECT_EQ(starts[i] - starts[i - 1], 40000);
}

// Asked straight after a showing, with a change pending at every
// moment: the next is due a refresh after the last began, or when the
// last ended, whichever is later, however eagerly the presenter asks.
TEST(PresentPacerTest, TheNextShowingIsDueNeitherBeforeARefreshNorBeforeTheLastEnded) {
  struct Case {
    std::int64_t costUs, dueUs;
  };
  for (const Case& c : {Case{0, kRefreshUs}, Case{5000, kRefreshUs}, Case{kRefreshUs, kRefreshUs},
                        Case{25000, 25000}, Case{40000, 40000}, Case{1000000, 1000000}}) {
    PresentPacer pacer(kRefreshUs);
    pacer.Changed(PresentPacer::kPage);
    pacer.Presented(0, c.costUs);
    pacer.Changed(PresentPacer::kPage);
    EXPECT_EQ(pacer.NextUs(), c.dueUs) << c.costUs;
    for (std::int64_t now = 0; now < c.dueUs; now += 500)
      EXPECT_FALSE(pacer.Due(now)) << c.costUs << " at " << now;
    EXPECT_FALSE(pacer.Due(c.dueUs - 1)) << c.costUs;
    EXPECT_TRUE(pacer.Due(c.dueUs)) << c.costUs;
  }
}

TEST(PresentPacerTest, ARefreshOfNothingCountsAsAMillisecond) {
  PresentPacer pacer(0);
  EXPECT_EQ(pacer.RefreshUs(), 1000);
  pacer.SetRefresh(-5);
  EXPECT_EQ(pacer.RefreshUs(), 1000);
  pacer.SetRefresh(8333);
  EXPECT_EQ(pacer.RefreshUs(), 8333);
  const std::vector<std::int64_t> starts = Look(pacer, 100000, 1000, PresentPacer::kPage);
  EXPECT_EQ(starts.size(), 12U);  // at 0, 9, 18 ... 99 ms
}

// A presenter that must look to learn what changed (the page) asks when it
// may next show, pending or not: the later of a refresh after the last
// showing began and the moment it ended.
TEST(PresentPacerTest, TheEarliestNextShowingIsKnownWithNothingPending) {
  struct Case {
    std::int64_t startUs, endUs, earliestUs;
  };
  const Case cases[] = {
      {0, 1500, kRefreshUs},
      {1000, 1000, 1000 + kRefreshUs},
      {0, 40000, 40000},  // a showing slower than a refresh
  };
  for (const Case& c : cases) {
    PresentPacer pacer(kRefreshUs);
    EXPECT_EQ(pacer.EarliestUs(), std::numeric_limits<std::int64_t>::min());
    pacer.Changed(PresentPacer::kPage);
    pacer.Presented(c.startUs, c.endUs);
    EXPECT_EQ(pacer.NextUs(), PresentPacer::kNever) << c.startUs;
    EXPECT_EQ(pacer.EarliestUs(), c.earliestUs) << c.startUs << " to " << c.endUs;
    pacer.Changed(PresentPacer::kPalette);
    EXPECT_FALSE(pacer.Due(c.earliestUs - 1));
    EXPECT_TRUE(pacer.Due(c.earliestUs));
  }
}

}  // namespace
}  // namespace haybop

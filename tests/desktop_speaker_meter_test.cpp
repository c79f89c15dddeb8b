/*
 * Checks the figures SpeakerMeter keeps on sound changes: Count takes placements and Read reports
 * their number, mean and longest latency, and how many were late. Latency is dueUs minus gameUs,
 * and one test counts on a second thread while reading.
 */
#include <gtest/gtest.h>

#include <thread>

#include "device/desktop/speaker_meter.h"

namespace haybop {
namespace {

// The middle values are fixed, since these tests look at latency and lateness alone.
Speaker::Placement Placed(std::int64_t gameUs, std::int64_t dueUs) {
  return Speaker::Placement{gameUs, 440, 0, dueUs};
}

TEST(SpeakerMeterTest, NothingCountedReadsAsZero) {
  const SpeakerMeter meter;
  const SpeakerMeter::Report report = meter.Read();
  EXPECT_EQ(report.changes, 0U);
  EXPECT_EQ(report.meanLatencyUs, 0);
  EXPECT_EQ(report.maxLatencyUs, 0);
  EXPECT_EQ(report.lateChanges, 0U);
}

TEST(SpeakerMeterTest, KeepsTheMeanTheLongestLatencyAndTheLateChanges) {
  SpeakerMeter meter;
  meter.Count(Placed(1000, 8000));                 // 7 ms
  Speaker::Placement late = Placed(20000, 29500);  // 9.5 ms, its sample gone
  late.late = true;
  meter.Count(late);
  meter.Count(Placed(40000, 47500));  // 7.5 ms
  const SpeakerMeter::Report report = meter.Read();
  EXPECT_EQ(report.changes, 3U);
  // (7000 + 9500 + 7500) / 3 = 8000, so the late change counts towards the mean too.
  EXPECT_EQ(report.meanLatencyUs, 8000);
  EXPECT_EQ(report.maxLatencyUs, 9500);
  EXPECT_EQ(report.lateChanges, 1U);
}

TEST(SpeakerMeterTest, CountsFromTheAudioThreadWhileTheGameReads) {
  SpeakerMeter meter;
  std::thread audio([&meter] {
    for (int i = 0; i < 10000; ++i) meter.Count(Placed(i, i + 5000 + i % 7));
  });
  for (int i = 0; i < 100; ++i) {
    const SpeakerMeter::Report report = meter.Read();
    EXPECT_LE(report.maxLatencyUs, 5006);
  }
  // The totals are exact only after the join.
  audio.join();
  const SpeakerMeter::Report report = meter.Read();
  EXPECT_EQ(report.changes, 10000U);
  EXPECT_EQ(report.maxLatencyUs, 5006);
  // The remainders of i % 7 add up to 29994, so the mean is 5002.9994, cut to 5002.
  EXPECT_EQ(report.meanLatencyUs, 5002);
}

}  // namespace
}  // namespace haybop

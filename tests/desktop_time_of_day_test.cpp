/*
 * Checks the conversion of a clock instant to hundredths of a second since local midnight. Each
 * test pins the zone through TZ for its own scope, so the results don't depend on the machine's
 * setting.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include "device/desktop/time_of_day.h"

namespace haybop {
namespace {

// Runs with the local time zone set to tz, and puts the old one back.
class TimeZone {
 public:
  explicit TimeZone(const char* tz) {
    if (const char* old = std::getenv("TZ")) old_ = old;
    setenv("TZ", tz, 1);
    tzset();
  }
  ~TimeZone() {
    // An unset TZ must be unset again: an empty string would select UTC, not the system's zone.
    if (old_) {
      setenv("TZ", old_->c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
  }

 private:
  std::optional<std::string> old_;
};

std::chrono::system_clock::time_point At(std::int64_t secondsSinceEpoch, int milliseconds) {
  return std::chrono::system_clock::time_point(std::chrono::seconds(secondsSinceEpoch) +
                                               std::chrono::milliseconds(milliseconds));
}

TEST(TimeOfDayTest, CountsHundredthsFromLocalMidnight) {
  const TimeZone utc("UTC");
  // 2026-12-20 is day 20807 since 1970-01-01.
  const std::int64_t midnight = 20807LL * 86400;
  struct Case {
    std::int64_t seconds;
    int milliseconds;
    std::uint32_t hundredths;
  };
  // Milliseconds are cut, not rounded: 13:05:07.456 is 47107 s, so 4710700 + 45 = 4710745.
  for (const Case& c : {Case{0, 0, 0}, Case{0, 9, 0}, Case{0, 10, 1}, Case{1, 990, 199},
                        Case{13 * 3600 + 5 * 60 + 7, 456, 4710745}, Case{86399, 999, 8639999}}) {
    EXPECT_EQ(HundredthsOfDay(At(midnight + c.seconds, c.milliseconds)), c.hundredths)
        << c.seconds << " s " << c.milliseconds << " ms";
  }
  EXPECT_EQ(HundredthsOfDay(At(midnight + 86400, 0)), 0U);
}

TEST(TimeOfDayTest, FollowsTheLocalTimeZone) {
  // POSIX counts offsets west of Greenwich as positive, hence the minus.
  const TimeZone tokyo("JST-9");  // nine hours ahead of UTC, no summer time
  const std::int64_t utcMidnight = 20807LL * 86400;
  EXPECT_EQ(HundredthsOfDay(At(utcMidnight, 0)), 9U * 3600 * 100);
  // 15:00 UTC is midnight in Tokyo, so the count restarts.
  EXPECT_EQ(HundredthsOfDay(At(utcMidnight + 15 * 3600, 0)), 0U);
}

}  // namespace
}  // namespace haybop

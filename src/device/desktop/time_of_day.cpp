/*
 * Turns a clock reading into hundredths since local midnight: 23:59:59.999 gives 86399 * 100 + 99
 * = 8639999.
 */
#include "device/desktop/time_of_day.h"

#include <algorithm>
#include <ctime>

namespace haybop {

std::uint32_t HundredthsOfDay(std::chrono::system_clock::time_point now) {
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&seconds, &local);
  const auto sinceSecond = std::chrono::duration_cast<std::chrono::milliseconds>(
                               now - std::chrono::system_clock::from_time_t(seconds))
                               .count();
  const auto daySeconds =
      static_cast<std::uint32_t>((local.tm_hour * 60 + local.tm_min) * 60 + local.tm_sec);
  // to_time_t may round up, which would make sinceSecond negative; the clamp keeps the hundredths
  // in 0..99.
  return daySeconds * 100 +
         static_cast<std::uint32_t>(std::clamp<long long>(sinceSecond / 10, 0, 99));
}

}  // namespace haybop

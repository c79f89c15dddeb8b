// The local time of day in hundredths of a second, as the PC's clock gave it
// for seeding the random generator.
#pragma once

#include <chrono>
#include <cstdint>

namespace haybop {

// 0 at local midnight, counting up through the day.
std::uint32_t HundredthsOfDay(std::chrono::system_clock::time_point now);

}  // namespace haybop

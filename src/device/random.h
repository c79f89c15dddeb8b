// The game's own pseudo-random generator: small, seedable, the same on
// every platform, so a seed gives the same landscapes everywhere.
#pragma once

#include <cstdint>

namespace haybop {

class RandomGenerator {
 public:
  explicit RandomGenerator(std::uint64_t seed = 0) { Seed(seed); }
  void Seed(std::uint64_t seed);
  // Evenly spread over 0 .. n - 1, without modulo bias; 0 for n == 0.
  std::uint32_t Below(std::uint32_t n);
  std::uint32_t Next32();

 private:
  std::uint64_t state_ = 0;
  std::uint64_t increment_ = 0;
};

}  // namespace haybop

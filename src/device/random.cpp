#include "device/random.h"

namespace haybop {

// PCG32: tiny, fast, and statistically far better than the linear
// congruential generators of old, which matters for a landscape per seed.
void RandomGenerator::Seed(std::uint64_t seed) {
  state_ = 0;
  increment_ = (seed << 1u) | 1u;
  Next32();
  state_ += 0x853c49e6748fea9bULL ^ seed;
  Next32();
}

std::uint32_t RandomGenerator::Next32() {
  const std::uint64_t old = state_;
  state_ = old * 6364136223846793005ULL + increment_;
  const auto xorShifted = static_cast<std::uint32_t>(((old >> 18u) ^ old) >> 27u);
  const auto rot = static_cast<std::uint32_t>(old >> 59u);
  return (xorShifted >> rot) | (xorShifted << ((32u - rot) & 31u));
}

std::uint32_t RandomGenerator::Below(std::uint32_t n) {
  if (n == 0) return 0;
  // Lemire's multiply-and-reject: every value equally likely, no modulo bias.
  std::uint64_t product = static_cast<std::uint64_t>(Next32()) * n;
  auto low = static_cast<std::uint32_t>(product);
  if (low < n) {
    const std::uint32_t threshold = (0u - n) % n;
    while (low < threshold) {
      product = static_cast<std::uint64_t>(Next32()) * n;
      low = static_cast<std::uint32_t>(product);
    }
  }
  return static_cast<std::uint32_t>(product >> 32u);
}

}  // namespace haybop

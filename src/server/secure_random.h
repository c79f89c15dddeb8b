// Random bits from the kernel's CSPRNG, for room codes and resume tokens.
#pragma once

#include <cstdint>
#include <string>

namespace haybop::server {

std::uint64_t SecureRandom64();
// 128 random bits as 32 lowercase hex digits.
std::string SecureToken();

}  // namespace haybop::server

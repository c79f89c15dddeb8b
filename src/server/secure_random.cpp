/*
 * Draws bytes from getrandom through Fill, which either fills the whole buffer or throws, so
 * callers never get a half-random value.
 */
#include "server/secure_random.h"

#include <sys/random.h>

#include <cerrno>
#include <cstddef>
#include <stdexcept>

namespace haybop::server {
namespace {

void Fill(void* buffer, std::size_t size) {
  auto* bytes = static_cast<unsigned char*>(buffer);
  while (size > 0) {
    const ssize_t got = getrandom(bytes, size, 0);
    if (got < 0) {
      if (errno == EINTR) continue;
      // A code from a weaker source would be guessable: refuse instead.
      throw std::runtime_error("the kernel's random source failed");
    }
    // getrandom may return fewer bytes than asked, so the loop goes on from where it stopped.
    bytes += got;
    size -= static_cast<std::size_t>(got);
  }
}

}  // namespace

std::uint64_t SecureRandom64() {
  std::uint64_t value = 0;
  Fill(&value, sizeof value);
  return value;
}

std::string SecureToken() {
  unsigned char raw[16];
  Fill(raw, sizeof raw);
  static constexpr char kHex[] = "0123456789abcdef";
  std::string token;
  for (unsigned char byte : raw) {
    // High half first: byte 0x3f becomes 3f.
    token += kHex[byte >> 4];
    token += kHex[byte & 0xF];
  }
  return token;
}

}  // namespace haybop::server

// Arbitrary replay files: no crash; a file that is taken is exactly what the
// writer writes for what was taken (nothing is read loosely), and a refused
// one gets one printable line.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "device/host/replay_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const haybop::ReadReplayResult read = haybop::ReadReplay(text);
  if (read.replay) {
    if (!read.problem.empty() || haybop::WriteReplay(*read.replay) != text) std::abort();
    return 0;
  }
  if (read.problem.empty() || read.problem.size() > 200) std::abort();
  for (const char c : read.problem) {
    if (c < ' ' || c > '~') std::abort();
  }
  return 0;
}

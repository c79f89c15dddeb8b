// The relay's message reader and room rules under random input: the bytes
// are cut into frames, each said by one of four connections at a time that
// moves on, so the fuzzer reaches joins, resumes, losses and closes, not
// only the parser.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "server/lobby.h"
#include "server/protocol.h"

namespace {

using haybop::server::Frame;

struct QuietPeer : haybop::server::Peer {
  std::vector<std::string> tokens;
  std::string code;
  void Send(Frame frame) override {
    // Keep what a client would learn, so later frames can use it.
    const auto at = frame->find("\"token\":\"");
    if (at != std::string::npos && tokens.size() < 4) tokens.push_back(frame->substr(at + 9, 32));
    const auto code_at = frame->find("\"code\":\"");
    if (code_at != std::string::npos)
      code = frame->substr(code_at + 8, frame->find('"', code_at + 8) - code_at - 8);
  }
  void Close() override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  std::string problem;
  (void)haybop::server::ReadClientMessage(input, &problem);

  haybop::server::RoomLimits limits;
  limits.max_rooms = 3;
  limits.max_watchers = 2;
  limits.stream_max = 2048;
  haybop::server::Lobby lobby(limits, nullptr);
  QuietPeer peers[4];
  bool connected[4] = {};
  auto now = std::chrono::steady_clock::time_point(std::chrono::seconds(100));
  std::size_t start = 0;
  while (start < input.size()) {
    std::size_t end = input.find('\n', start);
    if (end == std::string_view::npos) end = input.size();
    std::string_view line = input.substr(start, end - start);
    start = end + 1;
    if (line.size() < 2) continue;
    // The first byte picks the connection and what befalls it; the rest is
    // the frame, where $C and $T stand for the code and a token it got.
    const unsigned control = static_cast<unsigned char>(line[0]);
    QuietPeer& peer = peers[control & 3];
    line.remove_prefix(1);
    now += std::chrono::seconds((control >> 2) & 7) * 10;
    if (!connected[control & 3]) {
      lobby.Connected(&peer, (control & 0x20) ? "a" : "b", "http://h/", now);
      connected[control & 3] = true;
    }
    std::string frame(line);
    for (const QuietPeer& other : peers) {
      if (auto at = frame.find("$C"); at != std::string::npos && !other.code.empty())
        frame.replace(at, 2, other.code);
      if (auto at = frame.find("$T"); at != std::string::npos && !other.tokens.empty())
        frame.replace(at, 2, other.tokens.back());
    }
    if (control & 0x40) {
      lobby.Disconnected(&peer, now);
      connected[control & 3] = false;
    } else {
      lobby.Received(&peer, frame, now);
    }
    lobby.Sweep(now);
  }
  return 0;
}

// The relay's messages: one JSON object per WebSocket text frame, its kind
// in "t". ReadClientMessage is the only reader of what a client sends, and
// refuses anything the protocol does not allow (docs/protocol.md).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace haybop::server {

// The largest frame a client may send, and the longest record body.
inline constexpr std::size_t kMessageMax = 4096;
inline constexpr std::size_t kRecordMax = 512;
// Sequence numbers and record numbers stay far below what a double holds
// exactly, so a browser's numbers are always exact.
inline constexpr std::uint64_t kCountMax = 1'000'000'000;

enum class ClientKind { kOpen, kJoin, kWatch, kResume, kRecord, kLeave, kPing };

struct ClientMessage {
  ClientKind kind = ClientKind::kPing;
  std::uint64_t code = 0;  // join, watch
  std::string token;       // resume
  std::uint64_t have = 0;  // watch, resume: the last record number held
  std::uint64_t seq = 0;   // rec: the sender's own count, from 1
  std::string body;        // rec
  std::uint64_t id = 0;    // ping
};

// Printable ASCII (space to tilde), 1 to kRecordMax bytes.
bool ValidRecordBody(std::string_view body);

// The message, or nothing, with why in *problem, for anything malformed:
// not JSON, not an object, an unknown kind or key, a missing key, a value of
// the wrong type or out of range, a frame over kMessageMax.
std::optional<ClientMessage> ReadClientMessage(std::string_view frame, std::string* problem);

enum class Seat { kNone, kHost, kGuest, kWatcher };
std::string_view SeatName(Seat seat);

// What the server sends, already as the frame's text.
struct PeerCounts {
  std::string_view host;  // "here", "lost", "gone" or "none"
  std::string_view guest;
  std::size_t watchers = 0;
};
std::string WelcomeMessage(Seat seat, std::string_view token, std::uint64_t next,
                           const PeerCounts& peers, std::string_view code, std::string_view link);
std::string RecordMessage(std::uint64_t n, Seat from, std::string_view body);
std::string AckMessage(std::uint64_t seq, std::uint64_t n);
std::string PeerMessage(Seat seat, std::string_view event, std::size_t watchers);
std::string ClosedMessage(std::string_view why);
std::string ErrorMessage(std::string_view what, std::string_view text);
std::string PongMessage(std::uint64_t id);

}  // namespace haybop::server

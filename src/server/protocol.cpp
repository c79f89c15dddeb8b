/*
 * Turns a client's JSON text into a checked ClientMessage and builds the JSON texts the server
 * sends back. Reading goes in steps: size, syntax, kind, then each key from that kind's table, and
 * last a count that catches keys nobody asked for. The first step that fails ends the reading with
 * a short reason, so the lobby can rely on the ranges of what it gets. The builders check nothing
 * themselves and hold no state.
 */
#include "server/protocol.h"

#include <nlohmann/json.hpp>
#include <span>

#include "server/room_code.h"

namespace haybop::server {
namespace {

using Json = nlohmann::json;

// Must match the form SecureToken gives out; a token of another length or alphabet could not be
// used to resume.
constexpr std::size_t kTokenLength = 32;

// problem may be null when the caller does not want the reason.
bool Fail(std::string* problem, std::string text) {
  if (problem) *problem = std::move(text);
  return false;
}

// Takes whole numbers from min to kCountMax. The parser stores numbers without a sign as unsigned,
// so those are tried first; -1 takes the signed path and is refused, and 1.0 is a floating-point
// number and fails as well. On failure *out may already be written, so the caller must drop it.
bool ReadCount(const Json& value, std::uint64_t min, std::uint64_t* out) {
  if (value.is_number_unsigned()) {
    *out = value.get<std::uint64_t>();
  } else if (value.is_number_integer()) {
    const auto signed_value = value.get<std::int64_t>();
    if (signed_value < 0) return false;
    *out = static_cast<std::uint64_t>(signed_value);
  } else {
    return false;
  }
  return *out >= min && *out <= kCountMax;
}

// Lowercase hex only: a capital letter makes the token bad rather than being folded.
bool ValidToken(std::string_view token) {
  if (token.size() != kTokenLength) return false;
  for (char c : token) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

// Which keys each kind takes besides "t"; every one of them is required
// unless marked optional.
struct KeyRule {
  std::string_view key;
  bool optional;
};
constexpr KeyRule kJoinKeys[] = {{"code", false}};
constexpr KeyRule kWatchKeys[] = {{"code", false}, {"have", true}};
constexpr KeyRule kResumeKeys[] = {{"token", false}, {"have", false}};
constexpr KeyRule kRecordKeys[] = {{"seq", false}, {"body", false}};
// "open" and "leave" have no table: their empty span means that any key besides "t" is refused.
constexpr KeyRule kPingKeys[] = {{"id", true}};

}  // namespace

bool ValidRecordBody(std::string_view body) {
  if (body.empty() || body.size() > kRecordMax) return false;
  for (char c : body) {
    // Right whether char is signed or not: a byte of 0x80 or more is either negative and below
    // 0x20, or above 0x7E.
    if (c < 0x20 || c > 0x7E) return false;
  }
  return true;
}

std::optional<ClientMessage> ReadClientMessage(std::string_view frame, std::string* problem) {
  // Checked before parsing, so no work goes into a frame that is too long.
  if (frame.size() > kMessageMax) {
    Fail(problem, "the message is too long");
    return std::nullopt;
  }
  // No exceptions: a parse error is an ordinary answer here.
  const Json json = Json::parse(frame.begin(), frame.end(), nullptr, false);
  if (json.is_discarded() || !json.is_object()) {
    Fail(problem, "the message is not a JSON object");
    return std::nullopt;
  }
  const auto kind_at = json.find("t");
  if (kind_at == json.end() || !kind_at->is_string()) {
    Fail(problem, "the message has no kind \"t\"");
    return std::nullopt;
  }
  // A reference into json, which outlives its use here.
  const auto& kind = kind_at->get_ref<const std::string&>();
  ClientMessage message;
  std::span<const KeyRule> keys;
  if (kind == "open") {
    message.kind = ClientKind::kOpen;
  } else if (kind == "join") {
    message.kind = ClientKind::kJoin;
    keys = kJoinKeys;
  } else if (kind == "watch") {
    message.kind = ClientKind::kWatch;
    keys = kWatchKeys;
  } else if (kind == "resume") {
    message.kind = ClientKind::kResume;
    keys = kResumeKeys;
  } else if (kind == "rec") {
    message.kind = ClientKind::kRecord;
    keys = kRecordKeys;
  } else if (kind == "leave") {
    message.kind = ClientKind::kLeave;
  } else if (kind == "ping") {
    message.kind = ClientKind::kPing;
    keys = kPingKeys;
  } else {
    Fail(problem, "unknown kind of message");
    return std::nullopt;
  }
  // Starts at 1 for "t" itself, and grows by one for each expected key that is present.
  std::size_t known = 1;
  for (const KeyRule& rule : keys) {
    const auto at = json.find(rule.key);
    if (at == json.end()) {
      // The field keeps its default: a watch without "have" starts from 0 and gets the whole
      // stream.
      if (rule.optional) continue;
      Fail(problem, "a key is missing: " + std::string(rule.key));
      return std::nullopt;
    }
    ++known;
    // Stays false for a rule whose key has no branch below, so a key added to a table must get its
    // branch too.
    bool good = false;
    if (rule.key == "code") {
      if (at->is_string()) {
        const auto code = ReadCode(at->get_ref<const std::string&>());
        good = code.has_value();
        if (good) message.code = *code;
      }
    } else if (rule.key == "token") {
      good = at->is_string() && ValidToken(at->get_ref<const std::string&>());
      if (good) message.token = at->get<std::string>();
    } else if (rule.key == "body") {
      good = at->is_string() && ValidRecordBody(at->get_ref<const std::string&>());
      if (good) message.body = at->get<std::string>();
    } else if (rule.key == "have") {
      good = ReadCount(*at, 0, &message.have);
    } else if (rule.key == "seq") {
      good = ReadCount(*at, 1, &message.seq);
    } else if (rule.key == "id") {
      good = ReadCount(*at, 0, &message.id);
    }
    if (!good) {
      // Reasons are made of fixed words and the table's own key, never of the client's text, so
      // they can go into an error message as they are.
      Fail(problem, "a bad value for " + std::string(rule.key));
      return std::nullopt;
    }
  }
  // For a ping with "id", known is 2; one more key makes the size 3 and the message is refused.
  if (json.size() != known) {
    Fail(problem, "the message has a key its kind does not take");
    return std::nullopt;
  }
  return message;
}

std::string_view SeatName(Seat seat) {
  switch (seat) {
    case Seat::kHost:
      return "host";
    case Seat::kGuest:
      return "guest";
    case Seat::kWatcher:
      return "watcher";
    case Seat::kNone:
      break;
  }
  // Reached for kNone, and for a value outside the enum.
  return "none";
}

std::string WelcomeMessage(Seat seat, std::string_view token, std::uint64_t next,
                           const PeerCounts& peers, std::string_view code, std::string_view link) {
  // A list of pairs that each begin with a string becomes a JSON object. The three texts below are
  // left out when empty, so a watcher's welcome has no "token" and a guest's has no "code" or
  // "link".
  Json json = {{"t", "welcome"},     {"seat", SeatName(seat)}, {"next", next},
               {"host", peers.host}, {"guest", peers.guest},   {"watchers", peers.watchers}};
  if (!token.empty()) json["token"] = token;
  if (!code.empty()) json["code"] = code;
  if (!link.empty()) json["link"] = link;
  // dump throws on text that is not valid UTF-8, here and in the builders below, so what is passed
  // in must be.
  return json.dump();
}

std::string RecordMessage(std::uint64_t n, Seat from, std::string_view body) {
  // This text is what the room stores and later replays, so a record reads the same live and after
  // a resume.
  return Json{{"t", "rec"}, {"n", n}, {"from", SeatName(from)}, {"body", body}}.dump();
}

std::string AckMessage(std::uint64_t seq, std::uint64_t n) {
  return Json{{"t", "ack"}, {"seq", seq}, {"n", n}}.dump();
}

std::string PeerMessage(Seat seat, std::string_view event, std::size_t watchers) {
  return Json{{"t", "peer"}, {"seat", SeatName(seat)}, {"event", event}, {"watchers", watchers}}
      .dump();
}

std::string ClosedMessage(std::string_view why) {
  return Json{{"t", "closed"}, {"why", why}}.dump();
}

std::string ErrorMessage(std::string_view what, std::string_view text) {
  return Json{{"t", "error"}, {"what", what}, {"text", text}}.dump();
}

std::string PongMessage(std::uint64_t id) {
  return Json{{"t", "pong"}, {"id", id}}.dump();
}

}  // namespace haybop::server

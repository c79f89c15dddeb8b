/*
 * Writes a replay as text and reads it back under strict rules. WriteReplay joins the line
 * builders' output; ReadReplay cuts a text at its newlines and feeds each line to a ReplayReader.
 * Take checks what holds for any line, and TakeRecord parses the fields and checks them against
 * the state kept from earlier lines: the last key's place, the last turn's delays and the turns so
 * far. A change to a line's spelling must be made in both its builder and its parser, or the
 * reader will refuse what the writer wrote.
 */
#include "device/host/replay_file.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <utility>

namespace haybop {

namespace {

constexpr std::string_view kMagic = "haybop-replay";
constexpr std::uint64_t kMaxSmall = 1'000'000'000ULL;

// Pads with zeros to digits, so 13 in two digits is "0d", the fixed width LowerHex insists on.
std::string Hex(std::uint32_t value, int digits) {
  std::array<char, 16> text{};
  std::snprintf(text.data(), text.size(), "%0*x", digits, value);
  return text.data();
}

// Splits at single spaces; false for an empty field (two spaces, an edge space).
bool SplitFields(std::string_view line, std::vector<std::string_view>& fields) {
  fields.clear();
  std::size_t start = 0;
  for (;;) {
    const std::size_t space = line.find(' ', start);
    // At the last field space is npos, and substr cuts the huge length down to the rest of the
    // line.
    const std::string_view field = line.substr(start, space - start);
    if (field.empty()) return false;
    fields.push_back(field);
    if (space == std::string_view::npos) return true;
    start = space + 1;
  }
}

// Digits only, no leading zero, at most `limit`: the writer's own spelling.
std::optional<std::uint64_t> Decimal(std::string_view text, std::uint64_t limit) {
  // The largest 64-bit number has 20 digits. A 20-digit text can still be too big, which
  // from_chars reports as an error below.
  if (text.empty() || text.size() > 20 || (text.size() > 1 && text[0] == '0')) return std::nullopt;
  if (!std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return std::nullopt;
  }
  std::uint64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc{} || end != text.data() + text.size() || value > limit)
    return std::nullopt;
  return value;
}

// Exactly `digits` lowercase hex digits.
std::optional<std::uint32_t> LowerHex(std::string_view text, std::size_t digits) {
  // Callers ask for 2 or 8 digits; 8 just fill the 32-bit value, so the loop cannot overflow it.
  if (text.size() != digits) return std::nullopt;
  std::uint32_t value = 0;
  for (const char c : text) {
    int digit = 0;
    if (c >= '0' && c <= '9') {
      digit = c - '0';
    } else if (c >= 'a' && c <= 'f') {
      digit = c - 'a' + 10;
    } else {
      return std::nullopt;
    }
    value = value * 16 + static_cast<std::uint32_t>(digit);
  }
  return value;
}

bool VersionChar(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '.' ||
         c == '-' || c == '+' || c == '_';
}

bool Printable(std::string_view line) {
  return std::all_of(line.begin(), line.end(), [](char c) { return c >= ' ' && c <= '~'; });
}

}  // namespace

std::size_t Replay::Turns() const {
  return static_cast<std::size_t>(
      std::count_if(records.begin(), records.end(),
                    [](const ReplayRecord& r) { return r.kind == ReplayRecord::Kind::Turn; }));
}

std::string HeaderLine() {
  return std::string(kMagic) + ' ' + std::to_string(kReplayFormatVersion) + '\n';
}

std::string GameLine(std::string_view version) {
  return "game " + std::string(version) + '\n';
}

std::string RecordLine(const ReplayRecord& record) {
  switch (record.kind) {
    case ReplayRecord::Kind::Seed:
      return "seed " + std::to_string(record.seed) + '\n';
    case ReplayRecord::Kind::Key: {
      const ReplayKey& k = record.key;
      std::string line = "key " + std::to_string(k.place.delays) + ' ' +
                         std::to_string(k.place.queries) + ' ' + Hex(k.code, 2);
      // The scan code is written only after code 00, and the reader uses the same rule to tell
      // four fields from five.
      if (k.code == 0) line += ' ' + Hex(k.scan, 2);
      return line + '\n';
    }
    case ReplayRecord::Kind::Turn: {
      const ReplayTurn& t = record.turn;
      return "turn " + std::to_string(t.number) + ' ' + std::to_string(t.delays) + ' ' +
             Hex(t.pageChecksum, 8) + ' ' + Hex(t.stateChecksum, 8) + '\n';
    }
  }
  return {};
}

std::string EndLine(std::size_t turns) {
  return "end " + std::to_string(turns) + '\n';
}

std::string WriteReplay(const Replay& replay) {
  std::string text = HeaderLine() + GameLine(replay.gameVersion);
  for (const ReplayRecord& record : replay.records) text += RecordLine(record);
  // The closing count is taken from the records themselves, so it agrees with the count the reader
  // makes.
  return text + EndLine(replay.Turns());
}

bool ReplayReader::Fail(std::string why) {
  problem_ = "damaged at line " + std::to_string(line_) + ": " + std::move(why);
  return false;
}

bool ReplayReader::Take(std::string_view line) {
  // Once a problem is set no later line is looked at, so the message keeps naming the first bad
  // line.
  if (!problem_.empty()) return false;
  ++line_;
  // The first line is judged before the length and character checks, so a file of another kind is
  // told it is no replay rather than that a line is damaged.
  if (line_ == 1) {
    const bool magic =
        line.starts_with(kMagic) && line.size() > kMagic.size() && line[kMagic.size()] == ' ';
    const auto version = magic ? Decimal(line.substr(kMagic.size() + 1), kMaxSmall) : std::nullopt;
    if (!version) {
      problem_ = "not a replay (it does not begin with \"haybop-replay\")";
      return false;
    }
    if (*version != static_cast<std::uint64_t>(kReplayFormatVersion)) {
      problem_ = "a replay of format version " + std::to_string(*version) +
                 "; this game reads version " + std::to_string(kReplayFormatVersion);
      return false;
    }
    return true;
  }
  if (ended_) return Fail("a record after the end");
  if (line.size() > kMaxReplayRecord) return Fail("a line too long for any record");
  if (!Printable(line)) return Fail("a character no record has");
  return TakeRecord(line);
}

bool ReplayReader::TakeRecord(std::string_view line) {
  std::vector<std::string_view> f;
  if (!SplitFields(line, f)) return Fail("not a record");
  if (line_ == 2) {
    // SplitFields has already refused empty fields, so the version has at least one character
    // here.
    if (f.size() != 2 || f[0] != "game" || f[1].size() > kMaxGameVersion ||
        !std::all_of(f[1].begin(), f[1].end(), VersionChar)) {
      return Fail("no game version where it belongs");
    }
    replay_.gameVersion = std::string(f[1]);
    return true;
  }

  ReplayRecord record;
  if (f[0] == "seed" && f.size() == 2) {
    const auto seed = Decimal(f[1], ~std::uint64_t{0});
    if (!seed) return Fail("a seed that is not a number");
    record.kind = ReplayRecord::Kind::Seed;
    record.seed = *seed;
  } else if (f[0] == "key" && (f.size() == 4 || f.size() == 5)) {
    const auto delays = Decimal(f[1], kMaxReplayDelays);
    const auto queries = Decimal(f[2], kMaxSmall);
    const auto code = LowerHex(f[3], 2);
    // A missing scan field reads as 0, which keeps it apart from one that is present but
    // malformed.
    const auto scan = f.size() == 5 ? LowerHex(f[4], 2) : std::optional<std::uint32_t>{0};
    if (!delays || !queries || !code || !scan) return Fail("a key that cannot be read");
    // An extended key is 0 and its scan code; any other is one code alone.
    if ((*code == 0) != (f.size() == 5) || (f.size() == 5 && *scan == 0)) {
      return Fail("a key that is no keystroke");
    }
    record.kind = ReplayRecord::Kind::Key;
    record.key.place = {*delays, static_cast<std::uint32_t>(*queries)};
    record.key.code = static_cast<std::uint8_t>(*code);
    record.key.scan = static_cast<std::uint8_t>(*scan);
    // Places compare by delays, then by queries. After a key at 1520 3, one at 1520 2 is refused,
    // while another at 1520 3 passes. A key may share its delay count with the turn before it, but
    // not come earlier.
    if ((lastKey_ && record.key.place < *lastKey_) || *delays < lastTurnDelays_) {
      return Fail("a key out of order");
    }
    lastKey_ = record.key.place;
  } else if (f[0] == "turn" && f.size() == 5) {
    const auto number = Decimal(f[1], kMaxSmall);
    const auto delays = Decimal(f[2], kMaxReplayDelays);
    const auto page = LowerHex(f[3], 8);
    const auto state = LowerHex(f[4], 8);
    if (!number || !delays || !page || !state) return Fail("a turn that cannot be read");
    // Turns are numbered from 1 without gaps: with two already taken, only 3 is accepted.
    const std::size_t due = replay_.Turns() + 1;
    if (*number != due) {
      return Fail("turn " + std::to_string(*number) + " where turn " + std::to_string(due) +
                  " was due");
    }
    // A turn has no query count, so only delays are compared, and a turn at the same count as the
    // last key is in order.
    if (*delays < lastTurnDelays_ || (lastKey_ && *delays < lastKey_->delays)) {
      return Fail("a turn out of order");
    }
    record.kind = ReplayRecord::Kind::Turn;
    record.turn = {static_cast<std::uint32_t>(*number), *delays, *page, *state};
    lastTurnDelays_ = *delays;
  } else if (f[0] == "end" && f.size() == 2) {
    const auto turns = Decimal(f[1], kMaxSmall);
    if (!turns || *turns != replay_.Turns()) {
      return Fail("an end that counts " + std::string(f[1]) + " turns where there are " +
                  std::to_string(replay_.Turns()));
    }
    // The end adds no record; it only sets the flag that makes Take refuse whatever follows.
    ended_ = true;
    return true;
  } else {
    return Fail("not a record");
  }
  // Reached only when every check has passed, so a refused line leaves no record behind.
  replay_.records.push_back(record);
  return true;
}

ReadReplayResult ReadReplay(std::string_view text) {
  ReadReplayResult result;
  // Checked before any parsing, so an oversized text costs no work and no memory for records.
  if (text.size() > kMaxReplayBytes) {
    result.problem = "too large for a replay (" + std::to_string(text.size()) +
                     " bytes; a replay is at most " + std::to_string(kMaxReplayBytes) + ")";
    return result;
  }
  if (text.empty()) {
    result.problem = "empty: not a replay";
    return result;
  }
  ReplayReader reader;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t newline = text.find('\n', start);
    const std::string_view line = text.substr(start, newline - start);
    // A last line without its newline is never accepted, even if it reads well, since a cut may
    // have shortened it: "end 12" could be left as "end 1".
    if (newline == std::string_view::npos) {
      // Only a first line is read on: it tells a replay from any other file.
      if (start > 0 || reader.Take(line)) {
        result.problem = "truncated: its last line is cut short";
      } else {
        result.problem = reader.Problem();
      }
      return result;
    }
    if (!reader.Take(line)) {
      result.problem = reader.Problem();
      return result;
    }
    start = newline + 1;
  }
  // Catches a text cut exactly after a newline, where every line is whole but the end line never
  // came.
  if (!reader.Ended()) {
    result.problem = "truncated: the record that ends it is missing";
    return result;
  }
  result.replay = reader.Taken();
  return result;
}

std::uint32_t ReplayChecksum(std::span<const std::uint8_t> bytes, std::uint32_t start) {
  // Passing one call's result as the next call's start gives the same checksum as hashing both
  // spans in one go.
  std::uint32_t hash = start;
  for (const std::uint8_t b : bytes) hash = (hash ^ b) * 0x01000193U;
  return hash;
}

std::string TurnDiffers(std::uint32_t turn) {
  return "this replay was recorded by another version, or is damaged: turn " +
         std::to_string(turn) + " differs";
}

}  // namespace haybop

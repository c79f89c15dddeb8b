// A replay: a run of the game as its seed and the keys it read, so it can be
// played again picture for picture. Text, one record a line, each line valid
// on its own and short, so the same records can go over a link one by one:
//
//   haybop-replay 1            the format's version (first)
//   game 1.0                   the game's version
//   seed 4242                  a seed the game was handed, in order
//   key 1520 3 0d              a keystroke: the game's timeline (the delays it
//   key 1520 3 00 44           had waited, the key queries since the last
//                              one), then its one or two PC key codes in hex
//   turn 1 2210 5a0c33e1 07b4e2a9   after each turn: its number, its place,
//                              checksums of the page and of the match state
//   end 1                      the number of turns (last)
//
// docs/replay-format.md says it all. Reading is strict: a file that is not
// exactly what the writer writes is refused with one line saying why.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace haybop {

inline constexpr int kReplayFormatVersion = 1;
// Far beyond any match (a 20-turn match takes about 4 KB).
inline constexpr std::size_t kMaxReplayBytes = 1 << 20;
inline constexpr std::size_t kMaxReplayRecord = 96;
inline constexpr std::size_t kMaxGameVersion = 32;
// The largest place a record may name: some 95,000 years of 3 ms delays.
inline constexpr std::uint64_t kMaxReplayDelays = 1'000'000'000'000'000ULL;

// A place on the game's timeline: how many times it had called Delay, and
// how many times it had asked for a key since the last of them.
struct ReplayPlace {
  std::uint64_t delays = 0;
  std::uint32_t queries = 0;
  friend auto operator<=>(const ReplayPlace&, const ReplayPlace&) = default;
};

struct ReplayKey {
  ReplayPlace place;
  // One code, or 0 and a scan code for an extended key.
  std::uint8_t code = 0;
  std::uint8_t scan = 0;
  friend bool operator==(const ReplayKey&, const ReplayKey&) = default;
};

struct ReplayTurn {
  std::uint32_t number = 0;
  std::uint64_t delays = 0;
  std::uint32_t pageChecksum = 0;
  std::uint32_t stateChecksum = 0;
  friend bool operator==(const ReplayTurn&, const ReplayTurn&) = default;
};

// Records in the order the game met them.
struct ReplayRecord {
  enum class Kind { Seed, Key, Turn };
  Kind kind = Kind::Key;
  std::uint64_t seed = 0;
  ReplayKey key;
  ReplayTurn turn;
  friend bool operator==(const ReplayRecord&, const ReplayRecord&) = default;
};

struct Replay {
  std::string gameVersion;
  std::vector<ReplayRecord> records;
  std::size_t Turns() const;
  friend bool operator==(const Replay&, const Replay&) = default;
};

// One record's line, with its newline.
std::string HeaderLine();
std::string GameLine(std::string_view version);
std::string RecordLine(const ReplayRecord& record);
std::string EndLine(std::size_t turns);
// The whole file.
std::string WriteReplay(const Replay& replay);

// Takes a replay a line at a time, checking each as it comes, as a stream
// of records arrives. The first problem is kept and every later line refused.
class ReplayReader {
 public:
  // One line without its newline. False, with Problem() set, if it is wrong.
  bool Take(std::string_view line);
  bool Ended() const { return ended_; }
  const std::string& Problem() const { return problem_; }
  const Replay& Taken() const { return replay_; }

 private:
  bool Fail(std::string why);
  bool TakeRecord(std::string_view line);

  Replay replay_;
  std::size_t line_ = 0;
  bool ended_ = false;
  std::string problem_;
  std::optional<ReplayPlace> lastKey_;
  std::uint64_t lastTurnDelays_ = 0;
};

// A whole file's text: the replay, or one line saying what is wrong with it.
struct ReadReplayResult {
  std::optional<Replay> replay;
  std::string problem;
};
ReadReplayResult ReadReplay(std::string_view text);

// FNV-1a, 32 bits: the turn checksums.
std::uint32_t ReplayChecksum(std::span<const std::uint8_t> bytes,
                             std::uint32_t start = 0x811c9dc5U);

// What playback says when a turn does not come out as recorded.
std::string TurnDiffers(std::uint32_t turn);

}  // namespace haybop

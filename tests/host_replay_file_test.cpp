// The replay file: what the writer writes the reader takes back whole, and
// anything else (damaged, cut short, too large, another version, edited by
// hand) is refused with one line saying why.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "device/host/replay_file.h"

namespace haybop {
namespace {

ReplayRecord Seed(std::uint64_t seed) {
  ReplayRecord r;
  r.kind = ReplayRecord::Kind::Seed;
  r.seed = seed;
  return r;
}

// The pair of delays and queries is the key's place in the game, compared in that order: 312 0
// comes after 310 2. A code of 0 marks an extended key, which needs a scan code; other codes leave
// scan at 0.
ReplayRecord Key(std::uint64_t delays, std::uint32_t queries, std::uint8_t code,
                 std::uint8_t scan = 0) {
  ReplayRecord r;
  r.kind = ReplayRecord::Kind::Key;
  r.key = {{delays, queries}, code, scan};
  return r;
}

ReplayRecord Turn(std::uint32_t number, std::uint64_t delays, std::uint32_t page,
                  std::uint32_t state) {
  ReplayRecord r;
  r.kind = ReplayRecord::Kind::Turn;
  r.turn = {number, delays, page, state};
  return r;
}

// Covers the edges of the format in few records: the largest 64-bit seed, two keys at the same
// place, extended and plain keys, a key at the very delay count of the turn before it, and
// checksums of all zeros and all ones.
Replay Sample() {
  Replay replay;
  replay.gameVersion = "1.0";
  replay.records = {Key(310, 0, 'x'),      Seed(18446744073709551615ULL),
                    Key(310, 2, 0, 0x48),  Key(310, 2, '\r'),
                    Key(312, 0, '4'),      Turn(1, 1022, 0xdeadbeef, 0x01),
                    Key(1022, 1, 0, 0x44), Turn(2, 1022, 0, 0xffffffff)};
  return replay;
}

// Counts and seeds are decimal without padding, key codes two hex digits and checksums eight, so a
// state of 0x01 becomes 00000001. The closing line counts turns, not records: 2 here, though there
// are eight records. The damage cases below edit this text and name its lines by number, so a
// change here moves them too.
const char* const kSampleText =
    "haybop-replay 1\n"
    "game 1.0\n"
    "key 310 0 78\n"
    "seed 18446744073709551615\n"
    "key 310 2 00 48\n"
    "key 310 2 0d\n"
    "key 312 0 34\n"
    "turn 1 1022 deadbeef 00000001\n"
    "key 1022 1 00 44\n"
    "turn 2 1022 00000000 ffffffff\n"
    "end 2\n";

TEST(ReplayFileTest, WritesEveryRecordAsDocumented) {
  EXPECT_EQ(WriteReplay(Sample()), kSampleText);
}

TEST(ReplayFileTest, ReadsBackWhatItWrote) {
  const ReadReplayResult read = ReadReplay(WriteReplay(Sample()));
  // Must stop the test on failure, since the next lines dereference the optional.
  ASSERT_TRUE(read.replay) << read.problem;
  EXPECT_EQ(*read.replay, Sample());
  EXPECT_EQ(read.replay->Turns(), 2u);
}

TEST(ReplayFileTest, TakesAMatchWithNoWholeTurn) {
  // A single F10 before any turn ends is still a whole replay, as long as the end line counts 0.
  const ReadReplayResult read = ReadReplay("haybop-replay 1\ngame 1.0\nkey 0 0 00 44\nend 0\n");
  ASSERT_TRUE(read.replay) << read.problem;
  EXPECT_EQ(read.replay->records.size(), 1u);
}

// Changes the first match only, so from must be long enough to pick out the intended line.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find(from);
  // A fatal assertion cannot be used in a function that returns a value. If from is missing, the
  // failure is recorded and replace then throws, so a stale case cannot pass unnoticed.
  EXPECT_NE(at, std::string::npos) << from;
  return text.replace(at, from.size(), to);
}

struct BadCase {
  const char* what;
  std::string text;
  std::string problem;
};

std::vector<BadCase> BadCases() {
  const std::string good = kSampleText;
  return {
      {"nothing", "", "empty: not a replay"},
      {"another file", "[window]\nwidth = 640\n",
       "not a replay (it does not begin with \"haybop-replay\")"},
      {"a binary file", std::string("\x89PNG\r\n\x1a\n", 8),
       "not a replay (it does not begin with \"haybop-replay\")"},
      {"a later format", Replace(good, "haybop-replay 1", "haybop-replay 2"),
       "a replay of format version 2; this game reads version 1"},
      {"a huge format number",
       Replace(good, "haybop-replay 1", "haybop-replay 99999999999999999999999"),
       "not a replay (it does not begin with \"haybop-replay\")"},
      {"too large", good + std::string(kMaxReplayBytes, '\n'),
       "too large for a replay (" + std::to_string(good.size() + kMaxReplayBytes) +
           " bytes; a replay is at most 1048576)"},
      {"cut inside a line", good.substr(0, good.size() - 3),
       "truncated: its last line is cut short"},
      {"cut between lines", good.substr(0, good.find("turn 2")),
       "truncated: the record that ends it is missing"},
      {"no game line", Replace(good, "game 1.0\n", ""),
       "damaged at line 2: no game version where it belongs"},
      {"a game version with a space", Replace(good, "game 1.0", "game 1 0"),
       "damaged at line 2: no game version where it belongs"},
      {"an unknown record", Replace(good, "seed", "seeds"), "damaged at line 4: not a record"},
      {"a doubled space", Replace(good, "key 312 0 34", "key 312  0 34"),
       "damaged at line 7: not a record"},
      {"a trailing space", Replace(good, "key 312 0 34", "key 312 0 34 "),
       "damaged at line 7: not a record"},
      {"a carriage return", Replace(good, "key 312 0 34\n", "key 312 0 34\r\n"),
       "damaged at line 7: a character no record has"},
      {"a NUL", Replace(good, "key 312 0 34", std::string("key 312 0 3\0", 12)),
       "damaged at line 7: a character no record has"},
      {"a long line", Replace(good, "seed 18446744073709551615", "seed " + std::string(100, '1')),
       "damaged at line 4: a line too long for any record"},
      {"a seed past 64 bits", Replace(good, "18446744073709551615", "18446744073709551616"),
       "damaged at line 4: a seed that is not a number"},
      {"a leading zero", Replace(good, "key 312 0 34", "key 0312 0 34"),
       "damaged at line 7: a key that cannot be read"},
      {"a signed number", Replace(good, "key 312 0 34", "key +312 0 34"),
       "damaged at line 7: a key that cannot be read"},
      {"upper-case hex", Replace(good, "deadbeef", "DEADBEEF"),
       "damaged at line 8: a turn that cannot be read"},
      {"a short checksum", Replace(good, "deadbeef", "deadbee"),
       "damaged at line 8: a turn that cannot be read"},
      {"an extended key without its scan code", Replace(good, "key 310 2 00 48", "key 310 2 00"),
       "damaged at line 5: a key that is no keystroke"},
      {"a scan code after an ordinary key", Replace(good, "key 310 2 0d", "key 310 2 0d 48"),
       "damaged at line 6: a key that is no keystroke"},
      {"an extended key of scan code 0", Replace(good, "00 48", "00 00"),
       "damaged at line 5: a key that is no keystroke"},
      {"a key back in time", Replace(good, "key 312 0 34", "key 310 1 34"),
       "damaged at line 7: a key out of order"},
      {"a key before the turn it follows", Replace(good, "key 1022 1 00 44", "key 1021 9 00 44"),
       "damaged at line 9: a key out of order"},
      {"a turn before its keys", Replace(good, "turn 1 1022", "turn 1 311"),
       "damaged at line 8: a turn out of order"},
      {"a turn left out", Replace(good, "turn 2 1022", "turn 3 1022"),
       "damaged at line 10: turn 3 where turn 2 was due"},
      {"an end that miscounts", Replace(good, "end 2", "end 3"),
       "damaged at line 11: an end that counts 3 turns where there are 2"},
      {"a place past the largest", Replace(good, "key 312 0 34", "key 1000000000000001 0 34"),
       "damaged at line 7: a key that cannot be read"},
      {"a record after the end", good + "key 2000 0 0d\n",
       "damaged at line 12: a record after the end"},
      {"two ends", good + "end 2\n", "damaged at line 12: a record after the end"},
  };
}

TEST(ReplayFileTest, RefusesEveryDamageWithOneLine) {
  for (const BadCase& c : BadCases()) {
    const ReadReplayResult read = ReadReplay(c.text);
    EXPECT_FALSE(read.replay) << c.what;
    // The exact text is compared because the reader reports just its first problem, so a case also
    // shows which check comes first.
    EXPECT_EQ(read.problem, c.problem) << c.what;
    EXPECT_EQ(read.problem.find('\n'), std::string::npos) << c.what;
  }
}

// A stream takes the same records one line at a time and stops at the first
// bad one, taking nothing after it.
TEST(ReplayFileTest, ReaderTakesALineAtATimeAndStopsAtTheFirstProblem) {
  // Lines are handed over without their newline, and the header and game lines must come before
  // any record.
  ReplayReader reader;
  EXPECT_TRUE(reader.Take("haybop-replay 1"));
  EXPECT_TRUE(reader.Take("game 1.0"));
  EXPECT_TRUE(reader.Take("key 5 0 0d"));
  EXPECT_FALSE(reader.Ended());
  EXPECT_FALSE(reader.Take("key 4 0 0d"));
  EXPECT_EQ(reader.Problem(), "damaged at line 4: a key out of order");
  // This key would be in order after 5, so refusing it shows that the reader stays stopped and
  // keeps its first message.
  EXPECT_FALSE(reader.Take("key 6 0 0d"));
  EXPECT_EQ(reader.Problem(), "damaged at line 4: a key out of order");
  // Only the key at 5 was kept; the header and game lines are not records, and the refused key
  // left nothing behind.
  EXPECT_EQ(reader.Taken().records.size(), 1u);
}

TEST(ReplayFileTest, EveryRecordIsAShortLineEvenAtItsWidest) {
  Replay widest;
  widest.gameVersion = std::string(kMaxGameVersion, 'v');
  // An extended key is the widest kind, as it writes both code and scan. The key and the turn may
  // share the largest delay count because equal places are in order.
  widest.records = {Seed(~std::uint64_t{0}), Key(kMaxReplayDelays, 999'999'999, 0, 0xff),
                    Turn(1, kMaxReplayDelays, 0xffffffff, 0xffffffff)};
  // The turn with the widest number is only measured, never read back: turns must count up from 1,
  // so a reader would refuse it after turn 1.
  const std::string text =
      WriteReplay(widest) + RecordLine(Turn(999'999'999, kMaxReplayDelays, 0xffffffff, 0xffffffff));
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find('\n', start);
    ASSERT_NE(end, std::string::npos);
    // The length leaves out the newline. The header, game and end lines are held to the same limit
    // as the records.
    EXPECT_LE(end - start, kMaxReplayRecord) << text.substr(start, end - start);
    start = end + 1;
  }
  const ReadReplayResult read = ReadReplay(WriteReplay(widest));
  ASSERT_TRUE(read.replay) << read.problem;
  EXPECT_EQ(*read.replay, widest);
}

TEST(ReplayFileTest, ChecksumIsFnv1a) {
  const std::uint8_t a[] = {'a'};
  // With no input the checksum is the FNV-1a starting value itself; each byte is then XORed in and
  // the result multiplied by the 32-bit FNV prime.
  EXPECT_EQ(ReplayChecksum({}), 0x811c9dc5U);
  EXPECT_EQ(ReplayChecksum(a), 0xe40c292cU);
  // Carried on from where it stopped, as a page checksummed in pieces.
  const std::uint8_t ab[] = {'a', 'b'};
  const std::uint8_t b[] = {'b'};
  // The second argument is the checksum so far, so feeding 'a' and then 'b' must equal feeding
  // both at once.
  EXPECT_EQ(ReplayChecksum(b, ReplayChecksum(a)), ReplayChecksum(ab));
}

TEST(ReplayFileTest, SaysWhichTurnDiffers) {
  EXPECT_EQ(TurnDiffers(7),
            "this replay was recorded by another version, or is damaged: turn 7 differs");
}

}  // namespace
}  // namespace haybop

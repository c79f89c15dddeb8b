// What a client may send, read strictly, and the room codes' spelling.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "server/protocol.h"
#include "server/room_code.h"

namespace haybop::server {
namespace {

// Feeds hand-written frames to ReadClientMessage and checks both outcomes: a malformed frame gives
// no value and fills in the problem text, a good one gives a value whose fields hold what was
// sent. The room code and token built here go into the join, watch and resume frames, so SpellCode
// must work before those tests mean anything. The later tests take the pieces by themselves: the
// limits on a record body, the JSON of an outgoing record, and the two-way spelling of a 64-bit
// code as words.
const std::string kCode = SpellCode(0x0123456789ABCDEFull);
// A well-formed token: 32 lowercase hex digits. The refused cases use the same length in capitals,
// so there only the case of the letters is wrong.
const std::string kToken(32, 'f');

struct Refused {
  std::string frame;
  std::string why;
};

TEST(ServerProtocol, RefusesEveryMalformedMessage) {
  // One character over the cap and otherwise printable, so only the length can get it refused.
  const std::string long_body(kRecordMax + 1, 'x');
  const Refused cases[] = {
      {"", "empty"},
      {"not json", "not JSON"},
      {"[1,2]", "an array"},
      {"\"open\"", "a string"},
      {R"({"kind":"open"})", "no kind"},
      {R"({"t":5})", "a kind that is not text"},
      {R"({"t":"shout"})", "an unknown kind"},
      {R"({"t":"open","x":1})", "an extra key"},
      {R"({"t":"join"})", "join without a code"},
      {R"({"t":"join","code":""})", "an empty code"},
      {R"({"t":"join","code":"cow cow cow"})", "too few words"},
      {R"({"t":"join","code":")" + kCode + R"(-cow"})", "too many words"},
      {R"({"t":"join","code":"cow-cow-cow-cow-cow-cow-cow-moo"})", "a word not on the list"},
      {R"({"t":"join","code":12})", "a code that is a number"},
      {R"({"t":"watch","code":")" + kCode + R"(","have":-1})", "a negative count"},
      {R"({"t":"watch","code":")" + kCode + R"(","have":1.5})", "a fraction"},
      {R"({"t":"watch","code":")" + kCode + R"(","have":2000000000})", "a count out of range"},
      {R"({"t":"resume","token":")" + kToken + R"("})", "resume without have"},
      {R"({"t":"resume","token":"abc","have":0})", "a short token"},
      {R"({"t":"resume","token":")" + std::string(32, 'F') + R"(","have":0})",
       "a token in capitals"},
      {R"({"t":"rec","seq":0,"body":"K"})", "seq zero"},
      {R"({"t":"rec","seq":1})", "rec without a body"},
      {R"({"t":"rec","seq":1,"body":""})", "an empty body"},
      {R"({"t":"rec","seq":1,"body":"tab\there"})", "a control character"},
      {R"({"t":"rec","seq":1,"body":"caf\u00e9"})", "a byte outside ASCII"},
      {R"({"t":"rec","seq":1,"body":")" + long_body + R"("})", "a body over the cap"},
      {R"({"t":"rec","seq":"1","body":"K"})", "seq as text"},
      {R"({"t":"ping","id":true})", "a flag for a number"},
      {R"({"t":"open")", "cut short"},
      {std::string(kMessageMax + 1, ' '), "over the size cap"},
  };
  for (const Refused& c : cases) {
    // Fresh for each case, so a text left by an earlier refusal cannot satisfy the check below.
    std::string problem;
    EXPECT_FALSE(ReadClientMessage(c.frame, &problem).has_value()) << c.why;
    EXPECT_FALSE(problem.empty()) << c.why;
  }
}

TEST(ServerProtocol, ReadsEachKindWithItsValues) {
  std::string problem;
  const auto join = ReadClientMessage(R"({"t":"join","code":")" + kCode + R"("})", &problem);
  ASSERT_TRUE(join) << problem;
  EXPECT_EQ(join->kind, ClientKind::kJoin);
  EXPECT_EQ(join->code, 0x0123456789ABCDEFull);

  // Here "have" comes before "t": the order of the keys must not matter.
  const auto watch =
      ReadClientMessage(R"({"have":7,"t":"watch","code":")" + kCode + R"("})", &problem);
  ASSERT_TRUE(watch) << problem;
  EXPECT_EQ(watch->kind, ClientKind::kWatch);
  EXPECT_EQ(watch->have, 7u);

  // Zero is a valid count for "have"; the refused cases hold -1, just below it.
  const auto resume =
      ReadClientMessage(R"({"t":"resume","token":")" + kToken + R"(","have":0})", &problem);
  ASSERT_TRUE(resume) << problem;
  EXPECT_EQ(resume->token, kToken);

  // The longest body allowed, made of the highest printable ASCII character. The whole frame is
  // longer than the body, so kMessageMax has to leave room for the JSON around it.
  const std::string body(kRecordMax, '~');
  const auto rec =
      ReadClientMessage(R"({"t":"rec","seq":1000000000,"body":")" + body + R"("})", &problem);
  ASSERT_TRUE(rec) << problem;
  // The frame carries 1000000000, which must be kCountMax itself and still be accepted; the
  // refused 2000000000 lies above it.
  EXPECT_EQ(rec->seq, kCountMax);
  EXPECT_EQ(rec->body, body);

  // A ping may leave out its id, though an id that is present must be a number.
  for (const char* plain : {R"({"t":"open"})", R"({"t":"leave"})", R"({"t":"ping"})"}) {
    EXPECT_TRUE(ReadClientMessage(plain, &problem)) << plain << ": " << problem;
  }
}

TEST(ServerProtocol, ARecordBodyIsPrintableAsciiOfBoundedLength) {
  EXPECT_TRUE(ValidRecordBody(" "));
  // The quote and the backslash are allowed in a body even though JSON has to escape them.
  EXPECT_TRUE(ValidRecordBody("~ !\"\\"));
  EXPECT_TRUE(ValidRecordBody(std::string(kRecordMax, 'a')));
  EXPECT_FALSE(ValidRecordBody(std::string(kRecordMax + 1, 'a')));
  EXPECT_FALSE(ValidRecordBody(""));
  // 0x7F comes right after '~' (0x7E), so this is the first value above the printable range.
  EXPECT_FALSE(ValidRecordBody("\x7F"));
  EXPECT_FALSE(ValidRecordBody("line\n"));
}

TEST(ServerProtocol, AServerRecordKeepsItsBodyVerbatimThroughJsonEscapes) {
  const std::string body = R"(quote " and backslash \)";
  // The whole text is compared, so the order of the keys counts too.
  EXPECT_EQ(RecordMessage(3, Seat::kGuest, body),
            R"({"body":"quote \" and backslash \\","from":"guest","n":3,"t":"rec"})");
}

TEST(RoomCode, SpellsEveryByteAsADistinctWordAndReadsItBack) {
  // The set holds views, not copies, so the words CodeWord points to must outlive the loop.
  std::set<std::string_view> words;
  // Counted in an int: a std::uint8_t would wrap from 255 to 0 and the loop would not end.
  for (int i = 0; i < 256; ++i) {
    const std::string_view word = CodeWord(static_cast<std::uint8_t>(i));
    EXPECT_TRUE(words.insert(word).second) << word;
    for (char c : word) EXPECT_TRUE(c >= 'a' && c <= 'z') << word;
  }
  for (std::uint64_t code :
       {0ull, 1ull, 0xFFFFFFFFFFFFFFFFull, 0x8000000000000001ull, 0x0123456789ABCDEFull}) {
    const std::string spelt = SpellCode(code);
    EXPECT_EQ(ReadCode(spelt), code) << spelt;
  }
  // Pins the word for byte 0; a reordered list could still pass the round trips above.
  EXPECT_EQ(SpellCode(0).substr(0, 6), "acorn-");
}

TEST(RoomCode, ReadsWhatAPersonTypesAndNothingElse) {
  const std::string spelt = SpellCode(0x0123456789ABCDEFull);
  std::string spaced = spelt;
  // CodeWord's words are all a to z, so toupper never gets a negative char.
  for (char& c : spaced) c = c == '-' ? ' ' : static_cast<char>(std::toupper(c));
  EXPECT_EQ(ReadCode(spaced), 0x0123456789ABCDEFull);
  EXPECT_EQ(ReadCode("  " + spelt + ". "), 0x0123456789ABCDEFull);
  // This holds only while the shortened last word is not itself a word on the list.
  EXPECT_FALSE(ReadCode(spelt.substr(0, spelt.size() - 1)));  // last word cut
  EXPECT_FALSE(ReadCode(std::string(kCodeTextMax + 1, '-')));
  EXPECT_FALSE(ReadCode(""));
}

}  // namespace
}  // namespace haybop::server

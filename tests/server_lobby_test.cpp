// The room rules, on the lobby alone with the time handed in: who may join,
// watch and type, how a lost farmer comes back with nothing lost or doubled,
// and the limits that hold against a stranger.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "server/lobby.h"
#include "server/room_code.h"

namespace haybop::server {
namespace {

using Json = nlohmann::json;
using Clock = Lobby::Clock;
using std::chrono::seconds;

struct FakePeer : Peer {
  std::vector<Json> got;
  bool closed = false;
  void Send(Frame frame) override { got.push_back(Json::parse(*frame)); }
  void Close() override { closed = true; }
  // The messages since the last call, and forgets them.
  std::vector<Json> Take() { return std::exchange(got, {}); }
  Json Last() const { return got.empty() ? Json() : got.back(); }
};

class LobbyTest : public ::testing::Test {
 protected:
  explicit LobbyTest(RoomLimits limits = {})
      : lobby_(limits, [this](const std::string& line) { log_.push_back(line); }) {}

  void Connect(FakePeer& peer, std::string address = "192.0.2.1") {
    lobby_.Connected(&peer, std::move(address), "http://example.test/", now_);
  }
  void Say(FakePeer& peer, const Json& message) { lobby_.Received(&peer, message.dump(), now_); }
  // Opens a room with host and returns its code as spelt.
  std::string OpenRoom(FakePeer& host) {
    Connect(host);
    Say(host, {{"t", "open"}});
    const Json welcome = host.Take().at(0);
    EXPECT_EQ(welcome["t"], "welcome");
    return welcome["code"];
  }
  void Pass(seconds time) {
    now_ += time;
    lobby_.Sweep(now_);
  }
  static std::vector<std::string> Bodies(const std::vector<Json>& messages) {
    std::vector<std::string> bodies;
    for (const Json& m : messages) {
      if (m["t"] == "rec") bodies.push_back(m["body"]);
    }
    return bodies;
  }

  Clock::time_point now_{seconds(1000)};
  std::vector<std::string> log_;
  Lobby lobby_;
};

TEST_F(LobbyTest, OpenGivesACodeOfEightWordsAndALinkThatCarriesIt) {
  FakePeer host;
  Connect(host);
  Say(host, {{"t", "open"}});
  const Json welcome = host.Last();
  EXPECT_EQ(welcome["seat"], "host");
  EXPECT_EQ(welcome["next"], 1);
  EXPECT_EQ(welcome["guest"], "none");
  const std::string code = welcome["code"];
  EXPECT_TRUE(ReadCode(code).has_value());
  EXPECT_EQ(welcome["link"], "http://example.test/#join=" + code);
  EXPECT_EQ(std::string(welcome["token"]).size(), 32u);
  EXPECT_EQ(lobby_.Rooms(), 1u);
}

TEST_F(LobbyTest, JoinIsRefusedWithoutTheRightCodeAndOnceTheSeatIsTaken) {
  FakePeer host, guest, late, stranger;
  const std::string code = OpenRoom(host);
  Connect(stranger);
  // Without a code the message is malformed; a code of the right form that
  // is no room's is answered as such.
  Say(stranger, {{"t", "join"}});
  EXPECT_EQ(stranger.Last()["what"], "bad-message");
  EXPECT_TRUE(stranger.closed);
  Connect(late);
  Say(late, {{"t", "join"}, {"code", SpellCode(*ReadCode(code) ^ 1)}});
  EXPECT_EQ(late.Last()["what"], "no-room");

  Connect(guest);
  Say(guest, {{"t", "join"}, {"code", code}});
  EXPECT_EQ(guest.Last()["seat"], "guest");
  EXPECT_EQ(host.Last(),
            Json({{"t", "peer"}, {"seat", "guest"}, {"event", "joined"}, {"watchers", 0}}));
  // A second guest finds the seat taken; the code may be typed in capitals
  // and with spaces, as it was read aloud.
  std::string shouted = code;
  for (char& c : shouted) c = c == '-' ? ' ' : static_cast<char>(std::toupper(c));
  Say(late, {{"t", "join"}, {"code", shouted}});
  EXPECT_EQ(late.Last()["what"], "room-full");
}

TEST_F(LobbyTest, OnlyTheTwoFarmersAppendAndEveryoneSeesTheStreamInOrder) {
  FakePeer host, guest, watcher, stranger;
  const std::string code = OpenRoom(host);
  Connect(guest);
  Say(guest, {{"t", "join"}, {"code", code}});
  Connect(watcher);
  Say(watcher, {{"t", "watch"}, {"code", code}});
  Connect(stranger);
  host.Take();
  guest.Take();
  watcher.Take();

  Say(host, {{"t", "rec"}, {"seq", 1}, {"body", "K 1 5"}});
  Say(guest, {{"t", "rec"}, {"seq", 1}, {"body", "K 2 4"}});
  EXPECT_EQ(host.Take(),
            (std::vector<Json>{{{"t", "ack"}, {"seq", 1}, {"n", 1}},
                               {{"t", "rec"}, {"n", 2}, {"from", "guest"}, {"body", "K 2 4"}}}));
  EXPECT_EQ(watcher.Take(),
            (std::vector<Json>{{{"t", "rec"}, {"n", 1}, {"from", "host"}, {"body", "K 1 5"}},
                               {{"t", "rec"}, {"n", 2}, {"from", "guest"}, {"body", "K 2 4"}}}));
  for (FakePeer* intruder : {&watcher, &stranger}) {
    Say(*intruder, {{"t", "rec"}, {"seq", 1}, {"body", "K 9 9"}});
    EXPECT_EQ(intruder->Last()["what"], "not-allowed");
  }
  EXPECT_EQ(Bodies(guest.Take()), std::vector<std::string>{"K 1 5"});
}

TEST_F(LobbyTest, ALateWatcherGetsTheWholeStreamAndNoMoreThanEightWatch) {
  FakePeer host;
  const std::string code = OpenRoom(host);
  for (int i = 1; i <= 3; ++i)
    Say(host, {{"t", "rec"}, {"seq", i}, {"body", "R " + std::to_string(i)}});
  std::vector<FakePeer> watchers(9);
  for (std::size_t i = 0; i < watchers.size(); ++i) {
    Connect(watchers[i]);
    Say(watchers[i], {{"t", "watch"}, {"code", code}});
  }
  const std::vector<Json> first = watchers[0].got;
  ASSERT_GE(first.size(), 4u);
  EXPECT_EQ(first[0]["seat"], "watcher");
  EXPECT_EQ(first[0]["next"], 4);
  EXPECT_EQ(Bodies(first), (std::vector<std::string>{"R 1", "R 2", "R 3"}));
  EXPECT_EQ(watchers[8].Last()["what"], "room-full");
  EXPECT_EQ(watchers[7].got.at(0)["watchers"], 8);
}

TEST_F(LobbyTest, AResumedFarmerLosesNothingAndNothingIsDoubled) {
  FakePeer host, guest, watcher;
  const std::string code = OpenRoom(host);
  Connect(guest);
  Say(guest, {{"t", "join"}, {"code", code}});
  const std::string token = guest.got.at(0)["token"];
  Connect(watcher);
  Say(watcher, {{"t", "watch"}, {"code", code}});
  Say(host, {{"t", "rec"}, {"seq", 1}, {"body", "A"}});
  Say(guest, {{"t", "rec"}, {"seq", 1}, {"body", "B"}});  // acked as n 2
  guest.Take();
  host.Take();

  // The guest's line drops: the host hears so and plays on meanwhile.
  lobby_.Disconnected(&guest, now_);
  EXPECT_EQ(host.Take().at(0)["event"], "lost");
  Say(host, {{"t", "rec"}, {"seq", 2}, {"body", "C"}});
  EXPECT_EQ(host.Take(), std::vector<Json>{Json({{"t", "ack"}, {"seq", 2}, {"n", 3}})});
  Pass(seconds(30));

  // Back within the grace: it held records up to 2, and sends again its
  // own seq 1 (whose ack it never saw) and a new seq 2.
  FakePeer back;
  Connect(back, "198.51.100.7");
  Say(back, {{"t", "resume"}, {"token", token}, {"have", 2}});
  Say(back, {{"t", "rec"}, {"seq", 1}, {"body", "B"}});
  Say(back, {{"t", "rec"}, {"seq", 2}, {"body", "D"}});
  const std::vector<Json> got = back.Take();
  ASSERT_EQ(got.size(), 4u);
  EXPECT_EQ(got[0]["seat"], "guest");
  EXPECT_EQ(got[0]["next"], 4);
  EXPECT_EQ(got[1], Json({{"t", "rec"}, {"n", 3}, {"from", "host"}, {"body", "C"}}));
  EXPECT_EQ(got[2], Json({{"t", "ack"}, {"seq", 1}, {"n", 2}}));
  EXPECT_EQ(got[3], Json({{"t", "ack"}, {"seq", 2}, {"n", 4}}));
  EXPECT_EQ(host.Take().at(0)["event"], "back");
  EXPECT_EQ(Bodies(watcher.Take()), (std::vector<std::string>{"A", "B", "C", "D"}));
  // A gap in the sender's own count is refused, not guessed at.
  Say(back, {{"t", "rec"}, {"seq", 4}, {"body", "E"}});
  EXPECT_EQ(back.Last()["what"], "out-of-order");
}

TEST_F(LobbyTest, AResumeTakesTheSeatFromAConnectionNotYetSeenDead) {
  FakePeer host, guest;
  const std::string code = OpenRoom(host);
  Connect(guest);
  Say(guest, {{"t", "join"}, {"code", code}});
  const std::string token = guest.got.at(0)["token"];
  FakePeer fresh;
  Connect(fresh);
  Say(fresh, {{"t", "resume"}, {"token", token}, {"have", 0}});
  EXPECT_EQ(guest.Last(), Json({{"t", "closed"}, {"why", "replaced"}}));
  EXPECT_TRUE(guest.closed);
  EXPECT_EQ(fresh.Last()["seat"], "guest");
  // The old connection's end, when it comes, costs the new one nothing.
  lobby_.Disconnected(&guest, now_);
  host.Take();
  Say(fresh, {{"t", "rec"}, {"seq", 1}, {"body", "still the guest"}});
  EXPECT_EQ(Bodies(host.Take()), std::vector<std::string>{"still the guest"});
}

TEST_F(LobbyTest, AConnectionHoldsOneSeatAtATime) {
  FakePeer host, other_host, guest;
  const std::string code = OpenRoom(host);
  OpenRoom(other_host);
  Connect(guest);
  Say(guest, {{"t", "join"}, {"code", code}});
  const std::string token = guest.got.at(0)["token"];
  const std::vector<Json> tries = {{{"t", "open"}},
                                   {{"t", "join"}, {"code", code}},
                                   {{"t", "watch"}, {"code", code}},
                                   {{"t", "resume"}, {"token", token}, {"have", 0}}};
  for (const Json& attempt : tries) {
    Say(other_host, attempt);
    EXPECT_EQ(other_host.Last()["what"], "already-in-room") << attempt;
  }
  EXPECT_EQ(lobby_.Rooms(), 2u);
}

TEST_F(LobbyTest, ASeatLostLongerThanTheGraceIsGoneAndAnEmptyRoomCloses) {
  FakePeer host, guest, watcher;
  const std::string code = OpenRoom(host);
  Connect(guest);
  Say(guest, {{"t", "join"}, {"code", code}});
  const std::string guest_token = guest.got.at(0)["token"];
  Connect(watcher);
  Say(watcher, {{"t", "watch"}, {"code", code}});
  lobby_.Disconnected(&guest, now_);
  Pass(seconds(59));
  EXPECT_NE(host.Last()["event"], "left");
  Pass(seconds(1));
  EXPECT_EQ(host.Last(),
            Json({{"t", "peer"}, {"seat", "guest"}, {"event", "left"}, {"watchers", 1}}));
  FakePeer back;
  Connect(back);
  Say(back, {{"t", "resume"}, {"token", guest_token}, {"have", 0}});
  EXPECT_EQ(back.Last()["what"], "no-seat");
  // The host leaves too: the watcher is told the room is over.
  Say(host, {{"t", "leave"}});
  EXPECT_EQ(watcher.Last(), Json({{"t", "closed"}, {"why", "abandoned"}}));
  EXPECT_EQ(lobby_.Rooms(), 0u);
}

TEST_F(LobbyTest, AQuietRoomIsClosedAfterTheIdleTime) {
  FakePeer host;
  OpenRoom(host);
  Pass(seconds(599));
  Say(host, {{"t", "rec"}, {"seq", 1}, {"body", "still here"}});
  Pass(seconds(599));
  EXPECT_EQ(lobby_.Rooms(), 1u);
  Pass(seconds(1));
  EXPECT_EQ(lobby_.Rooms(), 0u);
  EXPECT_EQ(host.Last(), Json({{"t", "closed"}, {"why", "idle"}}));
  // The connection stays, free to open another room.
  Say(host, {{"t", "open"}});
  EXPECT_EQ(host.Last()["t"], "welcome");
}

TEST_F(LobbyTest, WrongCodesFromOneAddressAreHeldBackUntilTheBucketRefills) {
  FakePeer host;
  const std::string code = OpenRoom(host);
  FakePeer guesser, neighbour;
  Connect(guesser, "203.0.113.9");
  Connect(neighbour, "203.0.113.10");
  const std::uint64_t wrong = *ReadCode(code) ^ 0xFF00;
  for (int i = 0; i < 10; ++i) Say(guesser, {{"t", "watch"}, {"code", SpellCode(wrong + i)}});
  EXPECT_EQ(guesser.Last()["what"], "no-room");
  // The eleventh try is held back even with the right code; another
  // address is not.
  Say(guesser, {{"t", "join"}, {"code", code}});
  EXPECT_EQ(guesser.Last()["what"], "too-many-failures");
  Say(guesser, {{"t", "resume"}, {"token", std::string(32, 'a')}, {"have", 0}});
  EXPECT_EQ(guesser.Last()["what"], "too-many-failures");
  Say(neighbour, {{"t", "join"}, {"code", code}});
  EXPECT_EQ(neighbour.Last()["seat"], "guest");
  // A minute later it has one more try.
  Pass(seconds(60));
  Say(guesser, {{"t", "watch"}, {"code", code}});
  EXPECT_EQ(guesser.Last()["seat"], "watcher");
}

TEST_F(LobbyTest, AFloodOfMessagesIsCutOffAtTheRate) {
  FakePeer host;
  OpenRoom(host);
  // The burst (100, one spent on open) goes through at one instant; then
  // the rate refills it.
  for (int i = 1; i <= 99; ++i) Say(host, {{"t", "ping"}, {"id", i}});
  EXPECT_FALSE(host.closed);
  EXPECT_EQ(host.Last(), Json({{"t", "pong"}, {"id", 99}}));
  now_ += std::chrono::milliseconds(20);  // one more message's worth
  Say(host, {{"t", "ping"}, {"id", 100}});
  EXPECT_FALSE(host.closed);
  Say(host, {{"t", "ping"}, {"id", 101}});
  EXPECT_EQ(host.Last()["what"], "rate-limited");
  EXPECT_TRUE(host.closed);
}

TEST_F(LobbyTest, EveryRoomEventIsLoggedWithoutItsCodeOrToken) {
  FakePeer host, guest;
  const std::string code = OpenRoom(host);
  Connect(guest);
  Say(guest, {{"t", "join"}, {"code", code}});
  const std::string token = guest.got.at(0)["token"];
  lobby_.Disconnected(&guest, now_);
  Pass(seconds(61));
  Say(host, {{"t", "leave"}});
  const std::vector<std::string> expected = {"room 1: opened",     "room 1: guest joined",
                                             "room 1: guest lost", "room 1: guest left",
                                             "room 1: host left",  "room 1: closed (abandoned)"};
  EXPECT_EQ(log_, expected);
  for (const std::string& line : log_) {
    EXPECT_EQ(line.find(code), std::string::npos);
    EXPECT_EQ(line.find(token), std::string::npos);
  }
}

class SmallLobbyTest : public LobbyTest {
 protected:
  static RoomLimits Small() {
    RoomLimits limits;
    limits.max_rooms = 2;
    limits.stream_max = 10;
    return limits;
  }
  SmallLobbyTest() : LobbyTest(Small()) {}
};

TEST_F(SmallLobbyTest, TheRoomAndStreamCapsRefuseWithoutHarm) {
  FakePeer a, b, c;
  OpenRoom(a);
  OpenRoom(b);
  Connect(c);
  Say(c, {{"t", "open"}});
  EXPECT_EQ(c.Last()["what"], "too-many-rooms");
  Say(a, {{"t", "rec"}, {"seq", 1}, {"body", "12345678"}});
  Say(a, {{"t", "rec"}, {"seq", 2}, {"body", "123"}});
  EXPECT_EQ(a.Last()["what"], "stream-full");
  // The refused record did not use up its number.
  Say(a, {{"t", "rec"}, {"seq", 2}, {"body", "12"}});
  EXPECT_EQ(a.Last(), Json({{"t", "ack"}, {"seq", 2}, {"n", 2}}));
}

}  // namespace
}  // namespace haybop::server

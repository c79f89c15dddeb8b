// One match on two machines, played here by two whole games on two virtual
// platforms wired back to back. Only one game runs at a time: a game that
// must wait for the other machine hands over, as a slow line would make it
// wait, so every run is exact and the same. The two must show the same
// match after every turn, the match a single keyboard would have played
// with the same keys; a damaged or differing other machine ends the online
// match with its reason, and F10 leaves on one machine only.
#include <gtest/gtest.h>

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "device/keys.h"
#include "device/platform.h"
#include "replay/online_tap.h"
#include "replay/recorder.h"
#include "shell/match_host.h"
#include "shell/startup.h"
#include "support/typist.h"

namespace haybop {
namespace {

using testing::TypistPlatform;

// A typist who, with nothing left to type, ends the wait after a barn hit
// with a space: at one keyboard the game waits for it, online the game looks
// for a key of either farmer's, once at each moment of its time (a flush
// right after is no new wait). A bounded number, so a game that waits where
// it should not runs out of keys instead of looping.
class OnlineTypist : public TypistPlatform {
 public:
  bool KeyPressed() override {
    // The space is typed (in the game's time) as the game looks.
    if (Focus() == (kKeyboardKeys | kElsewhereKeys) && Answer()) TypistPlatform::WaitForKey();
    return TypistPlatform::KeyPressed();
  }
  void WaitForKey() override {
    Answer();
    TypistPlatform::WaitForKey();
  }

 private:
  bool Answer() {
    if (PendingKeys() > 0 || BurstsLeft() > 0 || spaces_ == 0) return false;
    if (answeredAt_ && *answeredAt_ == NowMs()) return false;
    --spaces_;
    Type(" ");
    answeredAt_ = NowMs() + kFirstKeyMs;
    return true;
  }
  int spaces_ = 100;
  std::optional<std::uint64_t> answeredAt_;
};

// The line between the two machines, and the turn to run.
struct Wire {
  std::mutex lock;
  std::condition_variable turn;
  int running = 0;
  bool done[2] = {false, false};
  bool left[2] = {false, false};
  std::deque<std::string> inbox[2];
  // Hand-overs in a row with nothing said: both machines waiting for each
  // other would go on for ever, so past a bound the line counts as cut.
  int quiet = 0;
  bool stuck = false;
  // Rewrites a line on its way (a fault planted by a test).
  std::function<void(int from, std::string& line)> tamper;
};

class WireLink : public OnlineLink {
 public:
  WireLink(Wire& wire, int me, VirtualPlatform& platform)
      : wire_(wire), me_(me), platform_(platform) {}

  void Send(std::string_view line) override {
    std::string l(line);
    if (wire_.tamper) wire_.tamper(me_, l);
    std::lock_guard<std::mutex> hold(wire_.lock);
    wire_.quiet = 0;
    wire_.inbox[1 - me_].push_back(l);
  }
  void Leave() override {
    std::lock_guard<std::mutex> hold(wire_.lock);
    wire_.left[me_] = true;
  }
  void Pump(OnlineTap& tap) override {
    std::deque<std::string> lines;
    bool gone = false;
    {
      std::unique_lock<std::mutex> hold(wire_.lock);
      const int other = 1 - me_;
      if (wire_.inbox[me_].empty() && ++wire_.quiet > 100'000) wire_.stuck = true;
      if (wire_.inbox[me_].empty() && !wire_.done[other] && !wire_.left[other] && !wire_.stuck) {
        // Nothing yet: the other machine plays on until it has something
        // to say or must wait itself.
        wire_.running = other;
        wire_.turn.notify_all();
        wire_.turn.wait(hold, [&] { return wire_.running == me_; });
        InstallPlatform(&platform_);
      }
      lines.swap(wire_.inbox[me_]);
      gone = lines.empty() && (wire_.done[other] || wire_.left[other] || wire_.stuck);
    }
    for (const std::string& line : lines) tap.Take(line);
    if (gone) tap.OtherGone();
  }

 private:
  Wire& wire_;
  int me_;
  VirtualPlatform& platform_;
};

struct TurnSeen {
  std::uint32_t page = 0;
  std::uint32_t state = 0;
  int dan = 0;
  int stan = 0;
  friend bool operator==(const TurnSeen&, const TurnSeen&) = default;
};

// Who types what: each farmer at this machine aims at the other's barn on
// his own turn, and once the match is over the host leaves with F10.
class Side : public MatchHost {
 public:
  Side(OnlineTap* tap, OnlineTypist& p, Seating seats, bool typesDan, bool typesStan, bool leaves)
      : tap_(tap), p_(p), seats_(seats), dan_(typesDan), stan_(typesStan), leaves_(leaves) {}

  Seating Seats() override {
    return tap_ == nullptr || tap_->Ended() == OnlineTap::Ending::kPlaying ? seats_ : Seating{};
  }
  std::uint64_t ChooseSeed() override {
    const std::uint64_t chosen = MatchHost::ChooseSeed();
    return tap_ != nullptr ? tap_->ShareSeed(p_, chosen) : chosen;
  }
  void MatchBegun(const MatchState& s) override {
    p_.SetMatch(s);
    TypeFor(s);
  }
  void TurnPlayed(int turn, const MatchState& s, const Screen& screen) override {
    p_.SetMatch(s);
    seen.push_back({PageChecksum(screen), StateChecksum(s), s.DanScore, s.StanScore});
    if (tap_ != nullptr) tap_->ShareTurn(p_, turn, s, screen);
    if (s.MatchOver) {
      if (leaves_) {
        p_.Type("{F10}");
        p_.Type(" ");
      }
      return;
    }
    TypeFor(s);
  }

  std::vector<TurnSeen> seen;

 private:
  void TypeFor(const MatchState& s) {
    if (s.Current == kFarmerDan ? dan_ : stan_) p_.Type("{AIM}");
  }

  OnlineTap* tap_;
  OnlineTypist& p_;
  Seating seats_;
  bool dan_;
  bool stan_;
  bool leaves_;
};

struct Machine {
  OnlineTypist platform;
  std::unique_ptr<WireLink> link;
  std::unique_ptr<OnlineTap> tap;
  std::unique_ptr<Side> side;
};

constexpr std::uint32_t kClock = 4242;
const Seating kHostSeats{Seat::kKeyboard, Seat::kKeyboard, Seat::kElsewhere};
const Seating kGuestSeats{Seat::kElsewhere, Seat::kElsewhere, Seat::kKeyboard};

void RunOn(Machine& m) {
  try {
    RunGame(*m.side);
  } catch (const ProgramExit&) {
  } catch (const KeysExhausted&) {
  }
}

// Both games to their ends, the host's first.
void PlayBackToBack(Machine& host, Machine& guest, Wire& wire) {
  auto run = [&wire](Machine& m, int me) {
    {
      std::unique_lock<std::mutex> hold(wire.lock);
      wire.turn.wait(hold, [&] { return wire.running == me; });
    }
    InstallPlatform(&m.platform);
    m.platform.SetTap(m.tap.get());
    RunOn(m);
    m.platform.SetTap(nullptr);
    std::lock_guard<std::mutex> hold(wire.lock);
    wire.done[me] = true;
    wire.running = 1 - me;
    wire.turn.notify_all();
  };
  std::thread a(run, std::ref(host), 0);
  std::thread b(run, std::ref(guest), 1);
  a.join();
  b.join();
  InstallPlatform(nullptr);
}

// The matches: two farmers, or the computer in Dan's place, so the host's
// machine only watches while the guest plays Stan.
struct Match {
  const char* name;
  const char* menu;
  bool computerDan;
};
const Match kTwoFarmers{"two farmers", "{UP}\r", false};
const Match kComputerDan{"the computer as Dan", "{DOWN}\r{UP}{UP}\r", true};

struct Pair {
  Wire wire;
  Machine host;
  Machine guest;
  explicit Pair(const Match& match = kTwoFarmers) {
    host.platform.SetHundredthsOfDay(kClock);
    guest.platform.SetHundredthsOfDay(1);  // its own clock: the seed is the host's
    host.link = std::make_unique<WireLink>(wire, 0, host.platform);
    guest.link = std::make_unique<WireLink>(wire, 1, guest.platform);
    host.tap = std::make_unique<OnlineTap>(OnlineTap::Side::kHost, *host.link, "test");
    guest.tap = std::make_unique<OnlineTap>(OnlineTap::Side::kGuest, *guest.link, "test");
    host.side = std::make_unique<Side>(host.tap.get(), host.platform, kHostSeats,
                                       !match.computerDan, false, true);
    guest.side =
        std::make_unique<Side>(guest.tap.get(), guest.platform, kGuestSeats, false, true, false);
    host.platform.Type("x");
    host.platform.Type(match.menu);
  }
  void Play() {
    PlayBackToBack(host, guest, wire);
    EXPECT_FALSE(wire.stuck) << "the two machines waited for each other";
  }
};

// The same keys at one keyboard, for the match they must make.
std::vector<TurnSeen> OneKeyboard(const Match& match) {
  OnlineTypist p;
  InstallPlatform(&p);
  p.SetHundredthsOfDay(kClock);
  Side side(nullptr, p, Seating{}, !match.computerDan, true, true);
  p.Type("x");
  p.Type(match.menu);
  try {
    RunGame(side);
  } catch (const ProgramExit&) {
  } catch (const KeysExhausted&) {
  }
  InstallPlatform(nullptr);
  return side.seen;
}

TEST(OnlineTest, BothMachinesPlayTheMatchOneKeyboardWouldHave) {
  for (const Match& match : {kTwoFarmers, kComputerDan}) {
    SCOPED_TRACE(match.name);
    Pair pair(match);
    pair.Play();
    const std::vector<TurnSeen>& host = pair.host.side->seen;
    const std::vector<TurnSeen>& guest = pair.guest.side->seen;
    ASSERT_GE(host.size(), 2U);
    EXPECT_EQ(host, guest);
    EXPECT_EQ(host, OneKeyboard(match));
    // A whole match, won by a farmer.
    EXPECT_NE(host.back().dan, host.back().stan);
    EXPECT_EQ(pair.host.tap->Ended(), OnlineTap::Ending::kLeft);
    EXPECT_EQ(pair.guest.tap->Ended(), OnlineTap::Ending::kOtherLeft);
  }
}

TEST(OnlineTest, EachMachineSendsOnlyItsOwnFarmersKeys) {
  Pair pair;
  std::vector<std::string> sent[2];
  pair.wire.tamper = [&sent](int from, std::string& line) { sent[from].push_back(line); };
  pair.Play();
  int guestKeys = 0;
  for (const std::string& line : sent[1]) {
    // The guest sends Stan's digits and Enter, and its turns; never a seed.
    EXPECT_FALSE(line.starts_with("seed")) << line;
    if (line.starts_with("key")) ++guestKeys;
  }
  EXPECT_GT(guestKeys, 0);
  int seeds = 0;
  for (const std::string& line : sent[0]) seeds += line.starts_with("seed") ? 1 : 0;
  EXPECT_EQ(seeds, 1);
}

TEST(OnlineTest, F10OnTheGuestsMachineLeavesThereAloneAndTheHostPlaysOn) {
  Pair pair;
  // Stan's first angle is cut short by F10 on his own machine.
  pair.guest.side = std::make_unique<Side>(pair.guest.tap.get(), pair.guest.platform, kGuestSeats,
                                           false, false, false);
  pair.guest.platform.Type("4{F10}");
  pair.guest.platform.Type(" ");
  pair.Play();
  EXPECT_EQ(pair.guest.tap->Ended(), OnlineTap::Ending::kLeft);
  EXPECT_EQ(pair.host.tap->Ended(), OnlineTap::Ending::kOtherLeft);
  EXPECT_FALSE(pair.host.tap->Why().empty());
  // Dan's turn was the only one both played.
  EXPECT_EQ(pair.host.side->seen.size(), 1U);
  EXPECT_EQ(pair.guest.side->seen.size(), 1U);
}

// Faults on the line: each ends the online match on the machine that met it,
// with its reason, and both games go on to their ends.
struct Fault {
  const char* name;
  int from;  // whose lines are spoilt
  const char* starts;
  std::function<std::string(const std::string&)> spoil;
  OnlineTap::Ending ending;  // on the machine that reads the spoilt line
};

TEST(OnlineTest, ASpoiltLineEndsTheOnlineMatchWithItsReason) {
  const std::vector<Fault> faults = {
      {"a turn's page checksum changed", 1, "turn ",
       [](const std::string& l) {
         std::string s = l;
         s[s.size() - 10] = s[s.size() - 10] == '0' ? '1' : '0';
         return s;
       },
       OnlineTap::Ending::kDiffers},
      {"another version of the game", 0, "game ",
       [](const std::string&) { return std::string("game 9.9"); }, OnlineTap::Ending::kOtherGame},
      {"a key record that cannot be read", 1, "key ",
       [](const std::string&) { return std::string("key x"); }, OnlineTap::Ending::kDamaged},
      {"a key moved to a later place", 1, "key ",
       [](const std::string& l) {
         // key D Q ...: one more query before it.
         std::string s = l;
         const std::size_t q = s.find(' ', 4) + 1;
         const std::size_t end = s.find(' ', q);
         s.replace(q, end - q, std::to_string(std::stoul(s.substr(q, end - q)) + 1));
         return s;
       },
       OnlineTap::Ending::kDiffers},
  };
  for (const Fault& f : faults) {
    SCOPED_TRACE(f.name);
    Pair pair;
    bool spoilt = false;
    pair.wire.tamper = [&](int from, std::string& line) {
      if (!spoilt && from == f.from && line.starts_with(f.starts)) {
        line = f.spoil(line);
        spoilt = true;
      }
    };
    pair.Play();
    EXPECT_TRUE(spoilt);
    const Machine& reader = f.from == 1 ? pair.host : pair.guest;
    EXPECT_EQ(reader.tap->Ended(), f.ending) << reader.tap->Why();
    EXPECT_FALSE(reader.tap->Why().empty());
  }
}

}  // namespace
}  // namespace haybop

/*
 * Keeps rooms that two seated players and a limited number of watchers share, and passes each
 * player's records on to the others. Received is the way in: it charges the sender for the
 * message, has it parsed, and hands it to the handler for its kind. The handlers work on four
 * linked maps: rooms by code, seats by token, connections by peer, and failed tries by address. A
 * connection's room and seat must agree with the pointers the room holds, so code that clears one
 * side must clear the other. Nothing here locks: calls must come one at a time, with Connected
 * before a peer's first Received.
 */
#include "server/lobby.h"

#include <algorithm>
#include <utility>

#include "server/room_code.h"
#include "server/secure_random.h"

namespace haybop::server {

struct Lobby::Player {
  // kNone is a seat never taken, kHere has a live peer, and kLost has no peer but a token that
  // still works. kGone is final: its token has been erased, so nothing brings the seat back.
  enum State { kNone, kHere, kLost, kGone };
  State state = kNone;
  Peer* peer = nullptr;
  std::string token;
  Clock::time_point lost_at{};
  // The room's number for each of this player's sequence numbers, so a
  // record sent again after a resume is acknowledged, not appended twice.
  std::vector<std::uint64_t> numbers;
};

struct Lobby::Room {
  std::uint64_t code = 0;
  // A running number for the log, kept apart from the code.
  std::uint64_t serial = 0;
  Player host;
  Player guest;
  std::vector<Peer*> watchers;
  // Record n sits at index n - 1; records are only ever added at the end, so a number once
  // acknowledged stays true.
  std::vector<Frame> records;
  // Counts record bodies only, not the JSON around them.
  std::size_t bytes = 0;
  // Set when the room opens, the guest joins or a record is added. Watching, resuming and pings do
  // not move it, so a room with people but no records still goes idle.
  Clock::time_point active{};
};

struct Lobby::Connection {
  std::string address;
  std::string link_base;
  // Zero means in no room, and the seat is then kNone.
  std::uint64_t room = 0;
  Seat seat = Seat::kNone;
  double tokens = 0;
  Clock::time_point at{};
};

namespace {

std::string_view StateName(int state) {
  // Indexed by Player::State, so the words must stay in the order of that enum.
  static constexpr std::string_view kNames[] = {"none", "here", "lost", "gone"};
  return kNames[state];
}

// The text is built once and shared by pointer, so a record held by the room and sent to several
// peers need not be copied for each.
Frame Share(std::string text) {
  return std::make_shared<const std::string>(std::move(text));
}

}  // namespace

Lobby::Lobby(RoomLimits limits, Log log) : limits_(limits), log_(std::move(log)) {}
// Defined here because the map of rooms can only be destroyed where Room is a complete type; the
// header merely declares it.
Lobby::~Lobby() = default;

void Lobby::Connected(Peer* peer, std::string address, std::string link_base,
                      Clock::time_point now) {
  Connection& connection = connections_[peer];
  connection.address = std::move(address);
  connection.link_base = std::move(link_base);
  connection.tokens = limits_.burst;
  connection.at = now;
}

void Lobby::Received(Peer* peer, std::string_view frame, Clock::time_point now) {
  const auto found = connections_.find(peer);
  if (found == connections_.end()) return;
  Connection& connection = found->second;
  const double elapsed = std::chrono::duration<double>(now - connection.at).count();
  // Refill for the time gone by, capped at the burst. With rate 50 and burst 100, half a quiet
  // second earns 25 messages, and two seconds or more fill an empty bucket.
  connection.tokens = std::min(limits_.burst, connection.tokens + elapsed * limits_.rate);
  connection.at = now;
  if (connection.tokens < 1) {
    Refuse(peer, "rate-limited", "too many messages");
    peer->Close();
    return;
  }
  // Paid before parsing, so a malformed message costs as much as a good one.
  connection.tokens -= 1;
  std::string problem;
  const auto message = ReadClientMessage(frame, &problem);
  if (!message) {
    Refuse(peer, "bad-message", problem);
    peer->Close();
    return;
  }
  switch (message->kind) {
    case ClientKind::kOpen:
      Open(peer, connection, now);
      break;
    case ClientKind::kJoin:
      Join(peer, connection, *message, now);
      break;
    case ClientKind::kWatch:
      Watch(peer, connection, *message, now);
      break;
    case ClientKind::kResume:
      Resume(peer, connection, *message, now);
      break;
    case ClientKind::kRecord:
      Append(peer, connection, *message, now);
      break;
    case ClientKind::kLeave:
      Leave(peer, connection);
      break;
    case ClientKind::kPing:
      peer->Send(Share(PongMessage(message->id)));
      break;
  }
}

void Lobby::Refuse(Peer* peer, std::string_view what, std::string_view text) {
  peer->Send(Share(ErrorMessage(what, text)));
}

// The log names a room by its serial and not its code, because the code is all that Join and Watch
// ask for.
void Lobby::Note(const Room& room, const std::string& text) {
  if (log_) log_("room " + std::to_string(room.serial) + ": " + text);
}

// Any seat but the host's gives the guest, so callers must deal with watchers and kNone first.
Lobby::Player& Lobby::PlayerOf(Room& room, Seat seat) {
  return seat == Seat::kHost ? room.host : room.guest;
}

void Lobby::Open(Peer* peer, Connection& connection, Clock::time_point now) {
  if (connection.room != 0) return Refuse(peer, "already-in-room", "leave this room first");
  if (rooms_.size() >= limits_.max_rooms)
    return Refuse(peer, "too-many-rooms", "the server is full; try later");
  std::uint64_t code = 0;
  // Zero stands for "no room"; a clash among 2^64 codes is next to
  // impossible, but costs nothing to rule out.
  do code = SecureRandom64();
  while (code == 0 || rooms_.count(code) != 0);
  auto room = std::make_unique<Room>();
  room->code = code;
  room->serial = ++serials_;
  room->active = now;
  room->host.state = Player::kHere;
  room->host.peer = peer;
  room->host.token = SecureToken();
  tokens_[room->host.token] = {code, Seat::kHost};
  // Taken before the pointer moves into the map: the Room itself stays where it is, so the
  // reference holds.
  Room& held = *room;
  rooms_.emplace(code, std::move(room));
  connection.room = code;
  connection.seat = Seat::kHost;
  Note(held, "opened");
  // Only this welcome carries the code and the link; Join, Watch and Resume pass them empty.
  const std::string spelt = SpellCode(code);
  Welcome(peer, held, Seat::kHost, held.host.token, 0, spelt,
          connection.link_base + "#join=" + spelt);
}

// Brings the address's bucket up to date, then tells whether less than one try is left. With the
// default limits, ten quick failures empty it, and 30 seconds later it holds 0.5, still blocked;
// at 60 seconds it holds 1 and one try is let through. An address without a bucket has never
// failed, or has been forgotten by Sweep.
bool Lobby::Blocked(const Connection& connection, Clock::time_point now) {
  const auto found = failures_.find(connection.address);
  if (found == failures_.end()) return false;
  Bucket& bucket = found->second;
  const double periods =
      std::chrono::duration<double>(now - bucket.at) / limits_.join_failure_refill;
  bucket.tokens = std::min(limits_.join_failures, bucket.tokens + periods);
  bucket.at = now;
  return bucket.tokens < 1;
}

// Callers run Blocked first, which has already refilled an existing bucket to now, so taking one
// off is enough. A new bucket starts full: with a limit of 10, the first failure leaves 9.
void Lobby::CountFailure(const Connection& connection, Clock::time_point now) {
  auto [found, fresh] =
      failures_.try_emplace(connection.address, Bucket{limits_.join_failures, now});
  found->second.tokens -= 1;
  if (found->second.tokens < 1 && log_)
    log_("join failures from " + connection.address + ": held back");
}

void Lobby::Join(Peer* peer, Connection& connection, const ClientMessage& message,
                 Clock::time_point now) {
  if (connection.room != 0) return Refuse(peer, "already-in-room", "leave this room first");
  // Asked before the code is looked up, so while an address is held back even a right code is
  // refused.
  if (Blocked(connection, now))
    return Refuse(peer, "too-many-failures", "too many wrong codes; wait a while");
  const auto found = rooms_.find(message.code);
  if (found == rooms_.end()) {
    CountFailure(connection, now);
    return Refuse(peer, "no-room", "no room has that code");
  }
  Room& room = *found->second;
  // Anything but kNone counts as taken, so once a guest has left for good nobody else can have the
  // seat.
  if (room.guest.state != Player::kNone) return Refuse(peer, "room-full", "the room has its guest");
  room.guest.state = Player::kHere;
  room.guest.peer = peer;
  room.guest.token = SecureToken();
  tokens_[room.guest.token] = {room.code, Seat::kGuest};
  room.active = now;
  connection.room = room.code;
  connection.seat = Seat::kGuest;
  Note(room, "guest joined");
  Welcome(peer, room, Seat::kGuest, room.guest.token, 0, {}, {});
  Tell(room, peer, Share(PeerMessage(Seat::kGuest, "joined", room.watchers.size())));
}

void Lobby::Watch(Peer* peer, Connection& connection, const ClientMessage& message,
                  Clock::time_point now) {
  if (connection.room != 0) return Refuse(peer, "already-in-room", "leave this room first");
  if (Blocked(connection, now))
    return Refuse(peer, "too-many-failures", "too many wrong codes; wait a while");
  const auto found = rooms_.find(message.code);
  if (found == rooms_.end()) {
    CountFailure(connection, now);
    return Refuse(peer, "no-room", "no room has that code");
  }
  Room& room = *found->second;
  if (room.watchers.size() >= limits_.max_watchers)
    return Refuse(peer, "room-full", "the room has all its watchers");
  room.watchers.push_back(peer);
  connection.room = room.code;
  connection.seat = Seat::kWatcher;
  Note(room, "watcher joined (" + std::to_string(room.watchers.size()) + " watching)");
  // Sent after the watcher is added, so its count includes the newcomer. The stream follows from
  // message.have on, or from the start when that is 0.
  Welcome(peer, room, Seat::kWatcher, {}, message.have, {}, {});
  Tell(room, peer, Share(PeerMessage(Seat::kWatcher, "joined", room.watchers.size())));
}

void Lobby::Resume(Peer* peer, Connection& connection, const ClientMessage& message,
                   Clock::time_point now) {
  if (connection.room != 0) return Refuse(peer, "already-in-room", "leave this room first");
  if (Blocked(connection, now))
    return Refuse(peer, "too-many-failures", "too many wrong tokens; wait a while");
  const auto found = tokens_.find(message.token);
  if (found == tokens_.end()) {
    CountFailure(connection, now);
    return Refuse(peer, "no-seat", "that seat is not kept any more");
  }
  const auto [code, seat] = found->second;
  // A token is erased no later than its room, so the room is there to be found.
  Room& room = *rooms_.at(code);
  Player& player = PlayerOf(room, seat);
  // Read before the state is overwritten. If the old connection was still attached, the others
  // never heard of a loss and need not hear "back".
  const bool was_lost = player.state == Player::kLost;
  if (player.peer != nullptr) {
    // The old connection has not noticed it is dead yet: this one takes
    // its place, and the old one goes.
    Peer* old = player.peer;
    Connection& stale = connections_.at(old);
    // Without this, the old connection's later Disconnected would mark the seat lost under its new
    // holder.
    stale.room = 0;
    stale.seat = Seat::kNone;
    old->Send(Share(ClosedMessage("replaced")));
    old->Close();
  }
  player.state = Player::kHere;
  player.peer = peer;
  connection.room = code;
  connection.seat = seat;
  Note(room, std::string(SeatName(seat)) + " back");
  Welcome(peer, room, seat, player.token, message.have, {}, {});
  if (was_lost) Tell(room, peer, Share(PeerMessage(seat, "back", room.watchers.size())));
}

// Gives a record the room's next number, stores it, sends it to the others and acknowledges it to
// its sender. Say the host sends seq 1, the guest seq 1, and the host seq 2: they become records
// 1, 2 and 3, and the host's numbers are 1 and 3. If the host sends seq 2 again, it gets the
// acknowledgement for 3 and nothing is added.
void Lobby::Append(Peer* peer, Connection& connection, const ClientMessage& message,
                   Clock::time_point now) {
  if (connection.seat != Seat::kHost && connection.seat != Seat::kGuest) {
    return Refuse(peer, "not-allowed", "only the two farmers add to a match");
  }
  Room& room = *rooms_.at(connection.room);
  Player& player = PlayerOf(room, connection.seat);
  // The parser lets no seq below 1 through, so the index seq - 1 cannot wrap.
  if (message.seq <= player.numbers.size()) {
    // Sent again after a resume: it is in the stream already.
    peer->Send(Share(AckMessage(message.seq, player.numbers[message.seq - 1])));
    return;
  }
  if (message.seq != player.numbers.size() + 1) {
    return Refuse(peer, "out-of-order",
                  "expected seq " + std::to_string(player.numbers.size() + 1));
  }
  // Checked before anything changes, so a refused record uses up neither a seq nor a number.
  if (room.bytes + message.body.size() > limits_.stream_max) {
    return Refuse(peer, "stream-full", "the room's stream is full");
  }
  const std::uint64_t n = room.records.size() + 1;
  Frame frame = Share(RecordMessage(n, connection.seat, message.body));
  room.records.push_back(frame);
  room.bytes += message.body.size();
  room.active = now;
  player.numbers.push_back(n);
  Tell(room, peer, frame);
  peer->Send(Share(AckMessage(message.seq, n)));
}

void Lobby::Leave(Peer* peer, Connection& connection) {
  if (connection.room == 0) return;
  Room& room = *rooms_.at(connection.room);
  const Seat seat = connection.seat;
  // Cleared first, so the connection may open or join another room, and its later Disconnected has
  // no room to touch.
  connection.room = 0;
  connection.seat = Seat::kNone;
  if (seat == Seat::kWatcher) {
    std::erase(room.watchers, peer);
    Note(room, "watcher left (" + std::to_string(room.watchers.size()) + " watching)");
    Tell(room, nullptr, Share(PeerMessage(Seat::kWatcher, "left", room.watchers.size())));
    return;
  }
  PlayerGone(room, seat, PlayerOf(room, seat));
}

// Ends a seat for good, whether its player left or stayed lost too long. It may close the room and
// destroy it, so callers must not use room or player afterwards without checking that the room
// still exists.
void Lobby::PlayerGone(Room& room, Seat seat, Player& player) {
  player.state = Player::kGone;
  player.peer = nullptr;
  tokens_.erase(player.token);
  Note(room, std::string(SeatName(seat)) + " left");
  Tell(room, nullptr, Share(PeerMessage(seat, "left", room.watchers.size())));
  if (Abandoned(room)) CloseRoom(room.code, "abandoned");
}

// Watchers do not keep a room open, but a lost player does until the grace time is over.
bool Lobby::Abandoned(const Room& room) const {
  const auto held = [](const Player& p) {
    return p.state == Player::kHere || p.state == Player::kLost;
  };
  return !held(room.host) && !held(room.guest);
}

void Lobby::Disconnected(Peer* peer, Clock::time_point now) {
  const auto found = connections_.find(peer);
  if (found == connections_.end()) return;
  // A copy, because erasing the entry destroys the original.
  const Connection connection = found->second;
  connections_.erase(found);
  if (connection.room == 0) return;
  Room& room = *rooms_.at(connection.room);
  if (connection.seat == Seat::kWatcher) {
    std::erase(room.watchers, peer);
    Note(room, "watcher lost (" + std::to_string(room.watchers.size()) + " watching)");
    Tell(room, nullptr, Share(PeerMessage(Seat::kWatcher, "left", room.watchers.size())));
    return;
  }
  Player& player = PlayerOf(room, connection.seat);
  // The token stays valid, so Resume can take the seat back until Sweep gives it up. A watcher has
  // no token and is dropped at once.
  player.state = Player::kLost;
  player.peer = nullptr;
  player.lost_at = now;
  Note(room, std::string(SeatName(connection.seat)) + " lost");
  Tell(room, nullptr, Share(PeerMessage(connection.seat, "lost", room.watchers.size())));
}

void Lobby::Sweep(Clock::time_point now) {
  // The codes are copied first because closing a room erases it from the map being walked.
  std::vector<std::uint64_t> codes;
  codes.reserve(rooms_.size());
  for (const auto& [code, room] : rooms_) codes.push_back(code);
  for (std::uint64_t code : codes) {
    const auto found = rooms_.find(code);
    if (found == rooms_.end()) continue;
    Room& room = *found->second;
    for (Seat seat : {Seat::kHost, Seat::kGuest}) {
      Player& player = PlayerOf(room, seat);
      // With a grace of 60 seconds, a host lost at 0 and a guest lost at 10 go at 60 and 70; the
      // second departure closes the room as abandoned.
      if (player.state == Player::kLost && now - player.lost_at >= limits_.resume_grace) {
        PlayerGone(room, seat, player);
        // The room was destroyed with its last player, so room must not be touched again.
        if (rooms_.count(code) == 0) break;
      }
    }
    if (rooms_.count(code) != 0 && now - room.active >= limits_.idle) CloseRoom(code, "idle");
  }
  // A bucket that has filled up again says nothing: forget it, so the table
  // holds only addresses that failed lately.
  std::erase_if(failures_, [&](const auto& entry) {
    const double periods =
        std::chrono::duration<double>(now - entry.second.at) / limits_.join_failure_refill;
    return entry.second.tokens + periods >= limits_.join_failures;
  });
}

// Takes the room out of the map, ends both tokens, then frees and tells everyone present. The
// connections stay open and may enter another room.
void Lobby::CloseRoom(std::uint64_t code, std::string_view why) {
  const auto found = rooms_.find(code);
  if (found == rooms_.end()) return;
  // Held here until the end, since the watchers, players and serial are still needed after the map
  // has let go of it.
  std::unique_ptr<Room> room = std::move(found->second);
  rooms_.erase(found);
  const Frame closed = Share(ClosedMessage(why));
  std::vector<Peer*> present = room->watchers;
  for (Player* player : {&room->host, &room->guest}) {
    if (player->peer != nullptr) present.push_back(player->peer);
    tokens_.erase(player->token);
  }
  for (Peer* peer : present) {
    Connection& connection = connections_.at(peer);
    // A room number left behind would make a later Leave or Disconnected look up a room that is
    // gone.
    connection.room = 0;
    connection.seat = Seat::kNone;
    peer->Send(closed);
  }
  Note(*room, "closed (" + std::string(why) + ")");
}

void Lobby::Welcome(Peer* peer, Room& room, Seat seat, std::string_view token, std::uint64_t have,
                    std::string_view code, std::string_view link) {
  const PeerCounts peers{StateName(room.host.state), StateName(room.guest.state),
                         room.watchers.size()};
  peer->Send(Share(WelcomeMessage(seat, token, room.records.size() + 1, peers, code, link)));
  // have is the last record number held, and so also the index of the first one missing: with 15
  // records and have 12, records 13 to 15 are sent. A have beyond the end sends none.
  for (std::size_t i = std::min<std::uint64_t>(have, room.records.size()); i < room.records.size();
       ++i) {
    peer->Send(room.records[i]);
  }
}

// A null except reaches everybody in the room; otherwise the one who caused the news is left out.
void Lobby::Tell(Room& room, Peer* except, const Frame& frame) {
  for (Player* player : {&room.host, &room.guest}) {
    if (player->peer != nullptr && player->peer != except) player->peer->Send(frame);
  }
  for (Peer* watcher : room.watchers) {
    if (watcher != except) watcher->Send(frame);
  }
}

// Leaves the maps as they are: each entry goes when its connection reports Disconnected.
void Lobby::Shutdown() {
  const Frame stopping = Share(ClosedMessage("server-stopping"));
  for (auto& [peer, connection] : connections_) {
    peer->Send(stopping);
    peer->Close();
  }
  if (log_)
    log_("stopping: " + std::to_string(rooms_.size()) + " rooms, " +
         std::to_string(connections_.size()) + " connections");
}

}  // namespace haybop::server

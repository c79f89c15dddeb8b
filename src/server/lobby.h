// The rooms, in memory: who holds which seat, each room's numbered stream of
// records, and the rules of who may do what. Plain C++ with the time handed
// in, so every rule can be tested without a socket; the network layer gives
// it each connection as a Peer.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "server/protocol.h"

namespace haybop::server {

using Frame = std::shared_ptr<const std::string>;

class Peer {
 public:
  virtual ~Peer() = default;
  virtual void Send(Frame frame) = 0;
  // Ends the connection once what was sent before has gone out.
  virtual void Close() = 0;
};

struct RoomLimits {
  std::size_t max_rooms = 2000;
  std::size_t max_watchers = 8;
  // Bytes of record bodies a room keeps; a match needs a few dozen KB.
  std::size_t stream_max = 1 << 20;
  std::chrono::seconds idle{600};
  std::chrono::seconds resume_grace{60};
  // Messages a connection may send: a steady rate and a burst.
  double rate = 50;
  double burst = 100;
  // Codes and tokens that one address may get wrong: a burst, then one more
  // try each refill period.
  double join_failures = 10;
  std::chrono::seconds join_failure_refill{60};
};

class Lobby {
 public:
  using Clock = std::chrono::steady_clock;
  using Log = std::function<void(const std::string&)>;

  Lobby(RoomLimits limits, Log log);
  ~Lobby();
  Lobby(const Lobby&) = delete;
  Lobby& operator=(const Lobby&) = delete;

  // address: what the per-address limits count (an IPv6 address by its /64);
  // link_base: the page's address as this client reached it, for the link.
  void Connected(Peer* peer, std::string address, std::string link_base, Clock::time_point now);
  void Received(Peer* peer, std::string_view frame, Clock::time_point now);
  void Disconnected(Peer* peer, Clock::time_point now);
  // Ends the seats lost too long and the rooms idle too long; call it often.
  void Sweep(Clock::time_point now);
  // Tells everyone the server is stopping and closes every connection.
  void Shutdown();

  std::size_t Rooms() const { return rooms_.size(); }
  std::size_t Connections() const { return connections_.size(); }

 private:
  struct Room;
  struct Player;
  struct Connection;
  struct Bucket {
    double tokens;
    Clock::time_point at;
  };

  void Open(Peer* peer, Connection& connection, Clock::time_point now);
  void Join(Peer* peer, Connection& connection, const ClientMessage& message,
            Clock::time_point now);
  void Watch(Peer* peer, Connection& connection, const ClientMessage& message,
             Clock::time_point now);
  void Resume(Peer* peer, Connection& connection, const ClientMessage& message,
              Clock::time_point now);
  void Append(Peer* peer, Connection& connection, const ClientMessage& message,
              Clock::time_point now);
  void Leave(Peer* peer, Connection& connection);

  bool Blocked(const Connection& connection, Clock::time_point now);
  void CountFailure(const Connection& connection, Clock::time_point now);
  void Refuse(Peer* peer, std::string_view what, std::string_view text);
  void Welcome(Peer* peer, Room& room, Seat seat, std::string_view token, std::uint64_t have,
               std::string_view code, std::string_view link);
  void Tell(Room& room, Peer* except, const Frame& frame);
  void PlayerGone(Room& room, Seat seat, Player& player);
  bool Abandoned(const Room& room) const;
  void CloseRoom(std::uint64_t code, std::string_view why);
  void Note(const Room& room, const std::string& text);
  Player& PlayerOf(Room& room, Seat seat);

  RoomLimits limits_;
  Log log_;
  std::uint64_t serials_ = 0;
  std::unordered_map<std::uint64_t, std::unique_ptr<Room>> rooms_;
  std::unordered_map<std::string, std::pair<std::uint64_t, Seat>> tokens_;
  std::unordered_map<Peer*, Connection> connections_;
  std::unordered_map<std::string, Bucket> failures_;
};

}  // namespace haybop::server

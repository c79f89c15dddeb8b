// The network side: one thread, one io_context. It accepts connections
// (plain or TLS), answers HTTP with the page's files, and hands WebSocket
// connections on /relay to the Lobby.
#pragma once

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/address.hpp>
#include <functional>
#include <memory>
#include <string>

#include "server/server_options.h"

namespace haybop::server {

class RelayServer {
 public:
  using Log = std::function<void(const std::string&)>;
  // Binds at once: throws with the reason if the address, the port or the
  // TLS files cannot be used.
  RelayServer(boost::asio::io_context& io, ServerOptions options, Log log);
  ~RelayServer();
  RelayServer(const RelayServer&) = delete;
  RelayServer& operator=(const RelayServer&) = delete;

  unsigned short Port() const;
  // Starts accepting; the work runs in io.run().
  void Start();
  // Stops accepting, tells every room the server is going, and lets the
  // connections close; io.run() returns soon after.
  void Stop();
  std::size_t Rooms() const;

  struct State;

 private:
  std::shared_ptr<State> state_;
};

// What the per-address limits count for an address: IPv4 as it is (an
// IPv4-mapped IPv6 address as its IPv4 one), IPv6 by its /64.
std::string AddressKey(const boost::asio::ip::address& address);

}  // namespace haybop::server

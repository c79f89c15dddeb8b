// The server's command line: where it listens, what it serves, its limits.
#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "server/lobby.h"

namespace haybop::server {

struct ServerOptions {
  std::string address = "127.0.0.1";
  unsigned short port = 8080;
  std::string web;  // the page's folder; empty serves no files
  std::string tls_cert;
  std::string tls_key;
  // Origins a browser may open the relay from; empty means the page's own.
  std::vector<std::string> origins;
  std::size_t max_connections = 4000;
  std::size_t max_per_address = 32;
  std::size_t message_max = 4096;
  std::chrono::seconds handshake_timeout{10};
  // A player whose connection answers no ping for this long is lost.
  std::chrono::seconds ping_timeout{20};
  RoomLimits rooms;
};

// The options, or nothing with the reason in *problem (usage for --help,
// with *help set).
std::optional<ServerOptions> ReadServerOptions(const std::vector<std::string>& args,
                                               std::string* problem, bool* help);
std::string ServerUsage();

}  // namespace haybop::server

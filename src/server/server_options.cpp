/*
 * Turns the command line into a ServerOptions, starting from that type's defaults.
 * ReadServerOptions walks the arguments as pairs of name and value, and numbers pass through
 * ReadNumber with a range for each option. The first mistake ends the reading with a message in
 * problem, so the caller never gets half-read options. A repeated option overwrites its earlier
 * value, except --allow-origin, which adds to a list.
 */
#include "server/server_options.h"

#include <charconv>
#include <string_view>

namespace haybop::server {
namespace {

// Accepts decimal digits that fill the whole text, within inclusive bounds, and writes out just on
// success.
bool ReadNumber(std::string_view text, unsigned long long min, unsigned long long max,
                unsigned long long* out) {
  unsigned long long value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars takes no leading space or plus sign, and no minus for an unsigned type; overflow
  // comes back as an error. The end test refuses leftovers: 80x parses as 80 but stops before the
  // x.
  if (error != std::errc() || end != text.data() + text.size() || value < min || value > max)
    return false;
  *out = value;
  return true;
}

}  // namespace

// The defaults and the burst rule are plain text here, so a change to ServerOptions or to the
// --rate branch must be repeated by hand.
std::string ServerUsage() {
  return "Usage: haybop-server [OPTION]...\n"
         "The relay for two farmers on two machines, and the page's files.\n"
         "\n"
         "  --address ADDR         listen on ADDR (default 127.0.0.1)\n"
         "  --port N               listen on port N (default 8080; 0 picks a free one)\n"
         "  --web DIR              serve the page's files from DIR\n"
         "  --tls-cert FILE        serve TLS with this certificate chain (PEM)\n"
         "  --tls-key FILE         and this private key (PEM)\n"
         "  --allow-origin ORIGIN  a page origin allowed to open the relay (repeatable;\n"
         "                         default: only the page this server serves)\n"
         "  --max-rooms N          rooms open at once (default 2000)\n"
         "  --max-connections N    connections at once (default 4000)\n"
         "  --max-per-address N    connections from one address (default 32)\n"
         "  --max-watchers N       watchers in a room (default 8)\n"
         "  --rate N               messages a second per connection (default 50, burst twice "
         "that)\n"
         "  --join-failures N      wrong codes one address may try at once (default 10)\n"
         "  --join-refill S        seconds until it may try one more (default 60)\n"
         "  --idle S               close a room quiet for S seconds (default 600)\n"
         "  --resume S             keep a lost farmer's seat S seconds (default 60)\n"
         "  --stream-max BYTES     record bytes a room keeps (default 1048576)\n"
         "  --handshake-timeout S  time to send a request or a handshake (default 10)\n"
         "  --ping-timeout S       drop a connection silent for S seconds (default 20)\n"
         "  -h, --help             show this and stop\n";
}

// An empty result means one of two things: help is true and problem is untouched, or problem holds
// the reason. Both pointers must be valid.
std::optional<ServerOptions> ReadServerOptions(const std::vector<std::string>& args,
                                               std::string* problem, bool* help) {
  ServerOptions options;
  *help = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& name = args[i];
    // Help takes no value, so it is tested before one is demanded. It counts only where a name is
    // expected: in --port --help the second word is the port's value and fails as a number.
    if (name == "-h" || name == "--help") {
      *help = true;
      return std::nullopt;
    }
    // Every option from here on takes a value, so one check serves them all before the name is
    // looked up.
    if (i + 1 >= args.size()) {
      *problem = name.starts_with("--") ? name + " needs a value" : "unknown option: " + name;
      return std::nullopt;
    }
    // Steps i onto the value, so the loop's own ++i lands on the next name.
    const std::string& value = args[++i];
    unsigned long long number = 0;
    // Leaves the parsed value in number or the message in problem, so a branch has just to return
    // on false.
    const auto count = [&](unsigned long long min, unsigned long long max) {
      if (ReadNumber(value, min, max, &number)) return true;
      *problem =
          name + " takes a number from " + std::to_string(min) + " to " + std::to_string(max);
      return false;
    };
    if (name == "--address") {
      options.address = value;
    } else if (name == "--port") {
      if (!count(0, 65535)) return std::nullopt;
      // The range check above keeps this cast from cutting off bits.
      options.port = static_cast<unsigned short>(number);
    } else if (name == "--web") {
      options.web = value;
    } else if (name == "--tls-cert") {
      options.tls_cert = value;
    } else if (name == "--tls-key") {
      options.tls_key = value;
    } else if (name == "--allow-origin") {
      options.origins.push_back(value);
    } else if (name == "--max-rooms") {
      if (!count(1, 1'000'000)) return std::nullopt;
      options.rooms.max_rooms = number;
    } else if (name == "--max-connections") {
      if (!count(1, 1'000'000)) return std::nullopt;
      options.max_connections = number;
    } else if (name == "--max-per-address") {
      if (!count(1, 1'000'000)) return std::nullopt;
      options.max_per_address = number;
    } else if (name == "--max-watchers") {
      if (!count(0, 1000)) return std::nullopt;
      options.rooms.max_watchers = number;
    } else if (name == "--rate") {
      if (!count(1, 100'000)) return std::nullopt;
      options.rooms.rate = static_cast<double>(number);
      // The burst follows the rate: --rate 50 gives 100.
      options.rooms.burst = 2.0 * static_cast<double>(number);
    } else if (name == "--join-failures") {
      if (!count(1, 1'000'000)) return std::nullopt;
      options.rooms.join_failures = static_cast<double>(number);
    } else if (name == "--join-refill") {
      if (!count(1, 86400)) return std::nullopt;
      options.rooms.join_failure_refill = std::chrono::seconds(number);
    } else if (name == "--idle") {
      if (!count(1, 86400)) return std::nullopt;
      options.rooms.idle = std::chrono::seconds(number);
    } else if (name == "--resume") {
      if (!count(1, 86400)) return std::nullopt;
      options.rooms.resume_grace = std::chrono::seconds(number);
    } else if (name == "--stream-max") {
      if (!count(1024, 1ull << 30)) return std::nullopt;
      options.rooms.stream_max = number;
    } else if (name == "--handshake-timeout") {
      if (!count(1, 3600)) return std::nullopt;
      options.handshake_timeout = std::chrono::seconds(number);
    } else if (name == "--ping-timeout") {
      if (!count(2, 3600)) return std::nullopt;
      options.ping_timeout = std::chrono::seconds(number);
    } else {
      *problem = "unknown option: " + name;
      return std::nullopt;
    }
  }
  // Checked after the loop, since the two may come in either order. The comparison differs when
  // just one is set; both empty means no TLS.
  if (options.tls_cert.empty() != options.tls_key.empty()) {
    *problem = "--tls-cert and --tls-key go together";
    return std::nullopt;
  }
  return options;
}

}  // namespace haybop::server

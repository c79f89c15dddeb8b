// haybop-server: the relay for two farmers on two machines, and the page.
#include <boost/asio/io_context.hpp>
#include <boost/asio/signal_set.hpp>
#include <boost/system/system_error.hpp>
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "server/relay_server.h"
#include "server/server_options.h"

namespace {

// Goes to stderr, which keeps log lines out of the stdout a script reads for the port.
void Log(const std::string& line) {
  std::fprintf(stderr, "haybop-server: %s\n", line.c_str());
  std::fflush(stderr);
}

}  // namespace

int main(int argc, char** argv) {
  using namespace haybop::server;
  const std::vector<std::string> args(argv + 1, argv + argc);
  std::string problem;
  bool help = false;
  const auto options = ReadServerOptions(args, &problem, &help);
  // Tested before options, because a help request also returns no options but leaves problem
  // empty.
  if (help) {
    std::fputs(ServerUsage().c_str(), stdout);
    return 0;
  }
  if (!options) {
    std::fprintf(stderr, "haybop-server: %s\nTry haybop-server --help.\n", problem.c_str());
    return 2;
  }
  try {
    boost::asio::io_context io(1);
    // Declared after io, so it is destroyed before it. A failed bind throws here and ends in the
    // catch below with exit code 1.
    RelayServer server(io, *options, Log);
    boost::asio::signal_set signals(io, SIGTERM, SIGINT);
    // The handler runs inside io.run() on this thread, not in signal context, so it may log and
    // call Stop.
    signals.async_wait([&](const boost::system::error_code& error, int signal) {
      if (error) return;
      Log(signal == SIGTERM ? "SIGTERM: stopping" : "SIGINT: stopping");
      server.Stop();
    });
    server.Start();
    // The one line a script reads to learn the port.
    std::printf("haybop-server listening on %s port %u\n", options->address.c_str(), server.Port());
    if (!options->web.empty()) {
      // A colon marks an IPv6 address, which a URL needs in brackets: ::1 is printed as [::1].
      const bool v6 = options->address.find(':') != std::string::npos;
      std::printf("The page: %s://%s%s%s:%u/\n", options->tls_cert.empty() ? "http" : "https",
                  v6 ? "[" : "", options->address.c_str(), v6 ? "]" : "", server.Port());
    }
    // Into a pipe stdout is fully buffered and io.run() blocks, so without this flush the port
    // line would be held back.
    std::fflush(stdout);
    Log(std::string("listening") + (options->tls_cert.empty() ? "" : " with TLS") +
        (options->web.empty() ? ", serving no page" : ", serving the page from " + options->web));
    io.run();
    Log("stopped");
    return 0;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "haybop-server: %s\n", error.what());
    return 1;
  }
}

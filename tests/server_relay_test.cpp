// The relay on a real socket: a match between two clients and a watcher,
// the Origin check, the caps on messages and connections, the page's files
// over HTTP, TLS, and a clean stop on SIGTERM.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <boost/asio/post.hpp>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

#include "server/relay_server.h"
#include "support/relay_client.h"

namespace haybop::server {
namespace {

namespace fs = std::filesystem;
using haybop::test::Fetch;
using haybop::test::RelayClient;
using Json = nlohmann::json;
namespace http = boost::beast::http;

// Runs a RelayServer inside the test process, or the built program as a child, and talks to it
// over loopback sockets. For the in-process tests the fixture writes a small web folder and points
// the options at it; a test adjusts the options and hands them to Running, which serves from a
// second thread until its destructor stops it. Clients then connect to the port the system chose
// and check the JSON messages, HTTP answers and log text that come back. Options changed after
// Running is built have no effect on it, since it takes a copy. The option and address tests at
// the end need no server.
fs::path TempFolder() {
  // mkdtemp writes the chosen name over the X's, so this has to be a writable array and not a
  // pointer to a literal.
  char pattern[] = "/tmp/haybop-relay-XXXXXX";
  if (mkdtemp(pattern) == nullptr) throw std::runtime_error("no temporary folder");
  return pattern;
}

// The folders are made first because ofstream does not create them. The stream is a temporary, so
// the file is closed by the end of its statement and complete for whoever reads it next.
void Write(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

// The server on a thread of its own, on a free port.
class Running {
 public:
  explicit Running(ServerOptions options) {
    // Port 0 lets the system pick a free port, so tests running side by side do not collide; the
    // number is read back after Start.
    options.port = 0;
    // Once the thread runs, the server may log from it while the test reads, hence the lock here
    // and in log().
    server_ = std::make_unique<RelayServer>(io_, options, [this](const std::string& line) {
      std::lock_guard lock(mutex_);
      log_ += line + "\n";
    });
    server_->Start();
    port_ = server_->Port();
    // Started last: run() returns as soon as the context has no work, so Start must have given it
    // some by now.
    thread_ = std::thread([this] { io_.run(); });
  }
  ~Running() {
    // Posted so that Stop runs on the thread that serves, not alongside it. The join then waits
    // until run() has nothing left to do, and only after that are the members destroyed.
    boost::asio::post(io_, [this] { server_->Stop(); });
    thread_.join();
  }
  unsigned short port() const { return port_; }
  std::string log() {
    // Returns a copy made under the lock, so the caller can search it while the server goes on
    // logging.
    std::lock_guard lock(mutex_);
    return log_;
  }

 private:
  // Declared before the server that uses it, so it is built first and destroyed after it.
  boost::asio::io_context io_;
  std::unique_ptr<RelayServer> server_;
  unsigned short port_ = 0;
  std::thread thread_;
  std::mutex mutex_;
  std::string log_;
};

class RelayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = TempFolder();
    Write(folder_ / "web" / "haybop.html", "<p>page</p>");
    // The length is given because the bytes begin with a NUL: built from the bare literal, the
    // string would be empty.
    Write(folder_ / "web" / "haybop.wasm", std::string("\0asm\1\0\0\0", 8));
    Write(folder_ / "web" / "haybop.js", "console.log(1)");
    // Not real gzip data: a body of "packed" shows that this very file was sent and not something
    // compressed on the fly.
    Write(folder_ / "web" / "haybop.js.gz", "packed");
    options_.web = (folder_ / "web").string();
  }
  void TearDown() override { fs::remove_all(folder_); }

  fs::path folder_;
  ServerOptions options_;
};

TEST_F(RelayTest, TwoFarmersAndAWatcherShareOneStream) {
  // Declared before the clients, so at the end of the test they are destroyed while the server
  // still runs.
  Running server(options_);
  RelayClient<> host, watcher;
  // Held by pointer so that the test can destroy this client halfway through; the reference below
  // must not be used after that.
  auto guest_line = std::make_unique<RelayClient<>>();
  RelayClient<>& guest = *guest_line;
  ASSERT_TRUE(host.Connect(server.port()));
  ASSERT_TRUE(host.Send({{"t", "open"}}));
  const auto opened = host.Next();
  ASSERT_TRUE(opened);
  const std::string code = (*opened)["code"];
  // The code stands after the "#", in the part of a link that a browser does not send to the
  // server.
  EXPECT_EQ((*opened)["link"],
            "http://127.0.0.1:" + std::to_string(server.port()) + "/#join=" + code);
  ASSERT_TRUE(host.Send({{"t", "rec"}, {"seq", 1}, {"body", "S 1234"}}));
  // Waiting for the ack puts the record in the room before the guest joins, so the guest must be
  // sent it on arrival.
  ASSERT_TRUE(host.NextOf("ack"));

  ASSERT_TRUE(guest.Connect(server.port()));
  ASSERT_TRUE(guest.Send({{"t", "join"}, {"code", code}}));
  // The order matters: first the seat, then the record made before the guest came.
  EXPECT_EQ((*guest.Next())["seat"], "guest");
  EXPECT_EQ((*guest.Next())["body"], "S 1234");
  EXPECT_EQ((*host.Next())["event"], "joined");

  ASSERT_TRUE(watcher.Connect(server.port()));
  ASSERT_TRUE(watcher.Send({{"t", "watch"}, {"code", code}}));
  EXPECT_EQ((*watcher.Next())["seat"], "watcher");
  EXPECT_EQ((*watcher.NextOf("rec"))["n"], 1);

  ASSERT_TRUE(guest.Send({{"t", "rec"}, {"seq", 1}, {"body", "K 13"}}));
  const auto relayed = host.NextOf("rec");
  ASSERT_TRUE(relayed);
  // n counts the records of the room and seq those of one sender: the guest's first record has seq
  // 1 but becomes n 2, after the host's.
  EXPECT_EQ(*relayed, Json({{"t", "rec"}, {"n", 2}, {"from", "guest"}, {"body", "K 13"}}));
  EXPECT_EQ(*watcher.NextOf("rec"), *relayed);
  ASSERT_TRUE(watcher.Send({{"t", "rec"}, {"seq", 1}, {"body", "K 99"}}));
  EXPECT_EQ((*watcher.NextOf("error"))["what"], "not-allowed");

  // The guest's line drops without a goodbye: the host hears it is lost.
  guest_line.reset();
  EXPECT_EQ((*host.NextOf("peer"))["event"], "lost");
  const std::string log = server.log();
  EXPECT_NE(log.find("room 1: guest joined"), std::string::npos) << log;
  // The code is all a client needs to join or watch, so the log names the room by number and must
  // not contain it.
  EXPECT_EQ(log.find(code), std::string::npos) << log;
}

TEST_F(RelayTest, ABrowserOnlyConnectsFromAnAllowedPage) {
  {
    // The inner block ends this server before the options change for the second one.
    Running server(options_);
    const std::string own = "http://127.0.0.1:" + std::to_string(server.port());
    RelayClient<> same, none, foreign, null;
    EXPECT_TRUE(same.Connect(server.port(), own));
    EXPECT_TRUE(none.Connect(server.port()));  // a desktop client sends none
    EXPECT_FALSE(foreign.Connect(server.port(), "http://evil.example"));
    // Browsers send the text "null" for pages without a real origin, such as a sandboxed frame; it
    // must not pass for a missing header.
    EXPECT_FALSE(null.Connect(server.port(), "null"));
    EXPECT_NE(server.log().find("origin is not allowed"), std::string::npos);
  }
  // Once a list is given it replaces the default: the server's own address, accepted above, is
  // refused below because it is not listed.
  options_.origins = {"https://haybop.example"};
  Running server(options_);
  RelayClient<> listed, own;
  EXPECT_TRUE(listed.Connect(server.port(), "https://haybop.example"));
  EXPECT_FALSE(own.Connect(server.port(), "http://127.0.0.1:" + std::to_string(server.port())));
}

TEST_F(RelayTest, AnOversizedBinaryOrMalformedFrameEndsTheConnection) {
  Running server(options_);
  struct Case {
    std::string frame;
    bool binary;
    const char* why;
  };
  // The second frame is a valid open message, so only its binary flag can be what ends the
  // connection.
  const Case cases[] = {
      {std::string(options_.message_max + 1, ' '), false, "over the size cap"},
      {R"({"t":"open"})", true, "binary"},
      {"{\"t\":", false, "cut short"},
  };
  for (const Case& c : cases) {
    // A new client for each case, since each case costs it the connection.
    RelayClient<> client;
    ASSERT_TRUE(client.Connect(server.port())) << c.why;
    client.SendRaw(c.frame, c.binary);
    EXPECT_TRUE(client.ClosedByServer()) << c.why;
  }
  // The server goes on serving the well-behaved.
  RelayClient<> client;
  ASSERT_TRUE(client.Connect(server.port()));
  ASSERT_TRUE(client.Send({{"t", "ping"}, {"id", 7}}));
  EXPECT_EQ(*client.Next(), Json({{"t", "pong"}, {"id", 7}}));
}

TEST_F(RelayTest, ConnectionsFromOneAddressAreCapped) {
  options_.max_per_address = 3;
  Running server(options_);
  // The clients are kept so that their connections stay open and go on counting; destroying one
  // with pop_back gives its place up.
  std::vector<std::unique_ptr<RelayClient<>>> held;
  for (int i = 0; i < 3; ++i) {
    held.push_back(std::make_unique<RelayClient<>>());
    ASSERT_TRUE(held.back()->Connect(server.port()));
  }
  RelayClient<> fourth, elsewhere;
  EXPECT_FALSE(fourth.Connect(server.port()));
  EXPECT_TRUE(elsewhere.Connect(server.port(), {}, "/relay", "127.0.0.2"));
  // A place freed is a place taken again.
  held.pop_back();
  // The server counts it free once it has seen the close: try a few times.
  bool connected = false;
  // Up to 50 tries with 20 ms between them, about a second of waiting in all.
  for (int attempt = 0; attempt < 50 && !connected; ++attempt) {
    auto again = std::make_unique<RelayClient<>>();
    connected = again->Connect(server.port());
    if (connected) held.push_back(std::move(again));
    if (!connected) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_TRUE(connected);
}

TEST_F(RelayTest, AClientThatSendsNothingIsDroppedAfterTheHandshakeTime) {
  // One second for the server against ten for the read below, so a slow machine does not turn the
  // drop into the test's own timeout.
  options_.handshake_timeout = std::chrono::seconds(1);
  Running server(options_);
  boost::asio::io_context io;
  haybop::test::tcp::socket socket(io);
  // A bare TCP connection: it opens and then sends no byte of a request.
  ASSERT_TRUE(haybop::test::ConnectFrom(io, socket, server.port()));
  char byte = 0;
  boost::beast::error_code error;
  haybop::test::RunStep(
      io, socket,
      [&](auto handler) { socket.async_read_some(boost::asio::buffer(&byte, 1), handler); },
      std::chrono::milliseconds(10000), &error);
  // End of file means the server closed the connection; running out of the ten seconds would give
  // another error.
  EXPECT_EQ(error, boost::asio::error::eof);
}

TEST_F(RelayTest, ThePageIsServedWithTypesValidatorsAndEncodings) {
  Running server(options_);
  const auto wasm = Fetch(server.port(), http::verb::get, "/haybop.wasm");
  ASSERT_TRUE(wasm);
  EXPECT_EQ(wasm->result(), http::status::ok);
  EXPECT_EQ((*wasm)[http::field::content_type], "application/wasm");
  EXPECT_EQ(wasm->body(), std::string("\0asm\1\0\0\0", 8));

  http::fields revalidate;
  // The tag from the first answer goes back as If-None-Match; since the file is unchanged, the
  // server answers 304 and sends no body.
  revalidate.set(http::field::if_none_match, (*wasm)[http::field::etag]);
  const auto same = Fetch(server.port(), http::verb::get, "/haybop.wasm", revalidate);
  ASSERT_TRUE(same);
  EXPECT_EQ(same->result(), http::status::not_modified);
  EXPECT_TRUE(same->body().empty());

  http::fields gzip;
  gzip.set(http::field::accept_encoding, "gzip, deflate");
  const auto packed = Fetch(server.port(), http::verb::get, "/haybop.js", gzip);
  ASSERT_TRUE(packed);
  EXPECT_EQ((*packed)[http::field::content_encoding], "gzip");
  // Tells caches that the answer depends on Accept-Encoding, so a packed copy is not handed to a
  // client that cannot unpack it.
  EXPECT_EQ((*packed)[http::field::vary], "Accept-Encoding");
  EXPECT_EQ(packed->body(), "packed");

  const auto head = Fetch(server.port(), http::verb::head, "/");
  ASSERT_TRUE(head);
  EXPECT_EQ(head->result(), http::status::ok);
  // "/" stands for haybop.html, whose "<p>page</p>" is 11 bytes; a HEAD answer gives that length
  // without the body.
  EXPECT_EQ((*head)[http::field::content_length], "11");

  struct Case {
    http::verb verb;
    const char* target;
    http::status status;
  };
  // A path that climbs out is a bad request, not merely missing. /relay is the WebSocket's
  // address, so a plain GET finds nothing there.
  const Case refusals[] = {
      {http::verb::post, "/haybop.html", http::status::method_not_allowed},
      {http::verb::get, "/../../etc/passwd", http::status::bad_request},
      {http::verb::get, "/missing.js", http::status::not_found},
      {http::verb::get, "/relay", http::status::not_found},
  };
  for (const Case& c : refusals) {
    const auto answer = Fetch(server.port(), c.verb, c.target);
    ASSERT_TRUE(answer) << c.target;
    EXPECT_EQ(answer->result(), c.status) << c.target;
  }
}

// A certificate of the test's own, made with the openssl command.
bool MakeCertificate(const fs::path& folder) {
  // -nodes leaves the key without a passphrase, so nothing stops to ask for one. The paths are
  // quoted for the shell.
  const std::string command =
      "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1 -keyout '" +
      (folder / "key.pem").string() + "' -out '" + (folder / "cert.pem").string() +
      "' >/dev/null 2>&1";
  return std::system(command.c_str()) == 0;
}

TEST_F(RelayTest, OverTlsTheRelayAndThePageAnswer) {
  ASSERT_TRUE(MakeCertificate(folder_)) << "the openssl command is needed (scripts/deps test)";
  options_.tls_cert = (folder_ / "cert.pem").string();
  options_.tls_key = (folder_ / "key.pem").string();
  Running server(options_);
  RelayClient<true> host;
  // With TLS on, the server's own origin begins with https, and that is the one a page served by
  // it would send.
  ASSERT_TRUE(host.Connect(server.port(), "https://127.0.0.1:" + std::to_string(server.port())));
  ASSERT_TRUE(host.Send({{"t", "open"}}));
  const auto opened = host.Next();
  ASSERT_TRUE(opened);
  EXPECT_TRUE(std::string((*opened)["link"]).starts_with("https://127.0.0.1:"));
  // A plain client gets nothing from a TLS port.
  RelayClient<> plain;
  EXPECT_FALSE(plain.Connect(server.port()));
}

TEST(RelayOptions, RefusesWhatItCannotUse) {
  // In order: a port above 65535, an option without its value, a certificate without its key, a
  // rate of zero, an unknown option and a stray word.
  const std::vector<std::vector<std::string>> bad = {
      {"--port", "70000"}, {"--port"},          {"--tls-cert", "a.pem"},
      {"--rate", "0"},     {"--colour", "red"}, {"stray"},
  };
  for (const auto& args : bad) {
    std::string problem;
    bool help = false;
    EXPECT_FALSE(ReadServerOptions(args, &problem, &help)) << args[0];
    EXPECT_FALSE(problem.empty()) << args[0];
  }
  std::string problem;
  bool help = false;
  // Port 0 has to be accepted here, since Running and the process test rely on it.
  const auto options = ReadServerOptions(
      {"--port", "0", "--max-watchers", "2", "--allow-origin", "https://a.example"}, &problem,
      &help);
  ASSERT_TRUE(options) << problem;
  EXPECT_EQ(options->port, 0);
  EXPECT_EQ(options->rooms.max_watchers, 2u);
  EXPECT_EQ(options->origins, std::vector<std::string>{"https://a.example"});
}

TEST(RelayAddress, CountsIpv6ByItsSlash64) {
  namespace ip = boost::asio::ip;
  EXPECT_EQ(AddressKey(ip::make_address("203.0.113.5")), "203.0.113.5");
  // An IPv4 address written in its IPv6-mapped form must share one count with the plain form.
  EXPECT_EQ(AddressKey(ip::make_address("::ffff:203.0.113.5")), "203.0.113.5");
  // The first four groups, 2001:db8:1:2, are the 64 bits that count. One host often has a whole
  // /64 to itself, so counting full addresses would give it a fresh allowance for each.
  EXPECT_EQ(AddressKey(ip::make_address("2001:db8:1:2:aaaa::1")),
            AddressKey(ip::make_address("2001:db8:1:2::99")));
  EXPECT_NE(AddressKey(ip::make_address("2001:db8:1:2::1")),
            AddressKey(ip::make_address("2001:db8:1:3::1")));
}

// The built server as a process: SIGTERM tells the rooms and ends it.
TEST(RelayProcess, StopsCleanlyOnSigterm) {
  int out[2], err[2];
  ASSERT_EQ(pipe(out), 0);
  ASSERT_EQ(pipe(err), 0);
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // The child's standard output and error become the write ends of the pipes; the parent reads
    // the port from the first and the log from the second.
    dup2(out[1], 1);
    dup2(err[1], 2);
    close(out[0]);
    close(err[0]);
    execl(HAYBOP_SERVER_BINARY, HAYBOP_SERVER_BINARY, "--port", "0", static_cast<char*>(nullptr));
    // Reached only if execl fails. _exit skips the exit handlers and the buffered output that the
    // child copied from the test process.
    _exit(127);
  }
  // The parent must close its own write ends, or the read loop below would never see the end of
  // the log.
  close(out[1]);
  close(err[1]);
  FILE* lines = fdopen(out[0], "r");
  char line[200] = {};
  // Blocks until the server reports its port, so the client cannot connect too early. If the child
  // dies first, the pipe ends and this fails instead of hanging.
  ASSERT_NE(fgets(line, sizeof line, lines), nullptr);
  unsigned port = 0;
  ASSERT_EQ(std::sscanf(line, "haybop-server listening on 127.0.0.1 port %u", &port), 1) << line;

  RelayClient<> host;
  ASSERT_TRUE(host.Connect(static_cast<unsigned short>(port)));
  ASSERT_TRUE(host.Send({{"t", "open"}}));
  // The room must exist before the signal is sent, because the log is later expected to count one
  // room and one connection.
  ASSERT_TRUE(host.NextOf("welcome"));
  ASSERT_EQ(kill(pid, SIGTERM), 0);
  EXPECT_EQ(*host.NextOf("closed"), Json({{"t", "closed"}, {"why", "server-stopping"}}));
  EXPECT_TRUE(host.ClosedByServer());
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  // False if the signal itself killed the process, so this shows that SIGTERM was handled.
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  std::string log;
  char buffer[512];
  ssize_t got = 0;
  // Read after the process has ended: the loop takes what is left in the pipe and stops when read
  // returns 0.
  while ((got = read(err[0], buffer, sizeof buffer)) > 0)
    log.append(buffer, static_cast<std::size_t>(got));
  // This closes out[0] as well, so only the error pipe is left to close by hand.
  fclose(lines);
  close(err[0]);
  EXPECT_NE(log.find("SIGTERM: stopping"), std::string::npos) << log;
  EXPECT_NE(log.find("stopping: 1 rooms, 1 connections"), std::string::npos) << log;
  EXPECT_NE(log.find("stopped"), std::string::npos) << log;
}

}  // namespace
}  // namespace haybop::server

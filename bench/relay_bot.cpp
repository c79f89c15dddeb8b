// Load for the relay: rooms of a host, a guest and a watcher each, opened at
// once on loopback, whose farmers then take turns typing keys at a steady
// pace. Each key's record carries the time it was sent; the other farmer
// and the watcher note how long it took to reach them. Prints the latency
// percentiles and, given the server's pid, its CPU and memory per room.
// Usage: haybop_relay_bot PORT ROOMS SECONDS [SERVER_PID]
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;
using Json = nlohmann::json;
using Clock = std::chrono::steady_clock;

// Rooms are dealt out over this many threads, and everything in one room runs on the same thread.
constexpr int kThreads = 4;
// At one key every 100 ms, six keys make a turn of about 600 ms before the other farmer types.
constexpr int kKeysPerTurn = 6;
constexpr auto kKeyInterval = std::chrono::milliseconds(100);
// Loopback sources, so the server's per-address cap holds for the bot too.
constexpr int kPerAddress = 24;

// Raised by the network threads and read by main, which waits on them during setup.
std::atomic<int> ready{0}, failed{0};
// Set by main and read in each room's tick: until playing is set the timers run without sending,
// and once done is set they are not started again.
std::atomic<bool> playing{false}, done{false};

long long NowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch())
      .count();
}

// Client and Room refer to each other, so the Client methods that use a Room's members are defined
// after Room.
struct Room;

// One WebSocket connection in a room. Each pending operation holds a shared pointer to the client,
// so it outlives its callbacks; the room is held by plain reference and must still exist whenever
// one runs.
class Client : public std::enable_shared_from_this<Client> {
 public:
  Client(asio::io_context& io, Room& room, int role, std::vector<double>& latencies)
      : ws_(io), room_(room), role_(role), latencies_(latencies) {}
  void Start(unsigned short port, const std::string& source, Json first);
  // Only one write may be under way on a stream. A text that finds the queue empty starts the
  // writing; later ones wait for the completion handler to reach them.
  void Send(std::string text) {
    queue_.push_back(std::move(text));
    if (queue_.size() == 1) Write();
  }

 private:
  void Write() {
    ws_.async_write(asio::buffer(queue_.front()),
                    [self = shared_from_this()](beast::error_code error, std::size_t) {
                      if (error) return;
                      // The text being sent stays at the front until now because the write reads
                      // straight from its buffer.
                      self->queue_.pop_front();
                      if (!self->queue_.empty()) self->Write();
                    });
  }
  void Read();
  void Got(const Json& message);

  websocket::stream<beast::tcp_stream> ws_;
  beast::flat_buffer buffer_;
  std::deque<std::string> queue_;
  Room& room_;
  int role_;  // 0 host, 1 guest, 2 watcher
  // Shared by all clients on the same thread, and so appended to without a lock.
  std::vector<double>& latencies_;
};

// The three connections of one game and the timer that types for its farmers. Its handlers all run
// on the one thread that runs io, so the plain counters need no locking.
struct Room {
  Room(asio::io_context& io_in, unsigned short port_in, std::vector<double>& latencies_in)
      : io(io_in), port(port_in), latencies(latencies_in) {}
  asio::io_context& io;
  unsigned short port;
  // Local address for each connection, indexed by role like clients.
  std::string sources[3];
  std::vector<double>& latencies;
  std::shared_ptr<Client> clients[3];
  std::string code;
  int seq[2] = {0, 0};
  int turn = 0;  // who types: 0 host, 1 guest
  int keys = 0;
  int welcomed = 0;
  asio::steady_timer timer{io};

  // The guest and watcher can start only here, since they need the room code that comes in the
  // host's welcome.
  void Opened(const std::string& spelt) {
    code = spelt;
    clients[1] = std::make_shared<Client>(io, *this, 1, latencies);
    clients[1]->Start(port, sources[1], {{"t", "join"}, {"code", code}});
    clients[2] = std::make_shared<Client>(io, *this, 2, latencies);
    clients[2]->Start(port, sources[2], {{"t", "watch"}, {"code", code}});
  }
  // Counts one welcome from each role; the third makes the room ready and starts its timer. The
  // first wait is 0 to 99,999 microseconds, just under one key interval.
  void Welcomed() {
    if (++welcomed == 3) {
      ++ready;
      // Farmers do not type in step: each room keeps its own phase.
      Tick(std::chrono::microseconds(std::hash<std::string>()(code) % 100000));
    }
  }
  // Sends at most one key, then sets the timer again with the default interval. The handler holds
  // a bare pointer to the room, so main joins the threads before the rooms are destroyed.
  void Tick(Clock::duration wait = kKeyInterval) {
    timer.expires_after(wait);
    timer.async_wait([this](beast::error_code error) {
      if (error || done) return;
      if (playing) {
        const int who = turn;
        // Each farmer has a sequence of their own, starting at 1. The time is taken before
        // queueing, so any wait in the send queue counts towards the latency.
        clients[who]->Send(
            Json{{"t", "rec"}, {"seq", ++seq[who]}, {"body", "K " + std::to_string(NowNs())}}
                .dump());
        if (++keys == kKeysPerTurn) {
          keys = 0;
          turn = 1 - turn;
        }
      }
      Tick();
    });
  }
};

// Connects, shakes hands, then sends the first message and begins reading. Failure at any step up
// to the handshake adds to failed, which makes main stop waiting.
void Client::Start(unsigned short port, const std::string& source, Json first) {
  auto& socket = beast::get_lowest_layer(ws_).socket();
  beast::error_code bound;
  socket.open(tcp::v4(), bound);
  // Binding must come before connecting to choose the source address; port 0 lets the system pick
  // a free port.
  socket.bind(tcp::endpoint(asio::ip::make_address(source), 0), bound);
  if (bound) {
    ++failed;
    return;
  }
  const tcp::endpoint server(asio::ip::make_address("127.0.0.1"), port);
  beast::get_lowest_layer(ws_).async_connect(
      server, [self = shared_from_this(), port, first = first.dump()](beast::error_code error) {
        if (error) {
          ++failed;
          return;
        }
        beast::error_code ignored;
        // Without this, Nagle's algorithm could hold small records back and inflate the measured
        // latency.
        beast::get_lowest_layer(self->ws_).socket().set_option(tcp::no_delay(true), ignored);
        self->ws_.async_handshake("127.0.0.1:" + std::to_string(port), "/relay",
                                  [self, first](beast::error_code shaken) {
                                    if (shaken) {
                                      ++failed;
                                      return;
                                    }
                                    self->ws_.text(true);
                                    self->Send(first);
                                    self->Read();
                                  });
      });
}

void Client::Read() {
  ws_.async_read(buffer_, [self = shared_from_this()](beast::error_code error, std::size_t) {
    if (error) return;
    const Json message =
        Json::parse(beast::buffers_to_string(self->buffer_.data()), nullptr, false);
    // The buffer is emptied after each message, or the next read would append to the old text.
    self->buffer_.consume(self->buffer_.size());
    self->Got(message);
    self->Read();
  });
}

void Client::Got(const Json& message) {
  const std::string kind = message.value("t", "");
  if (kind == "welcome") {
    // Opened comes first because it stores the code that Welcomed later hashes for the room's
    // phase.
    if (role_ == 0) room_.Opened(message["code"]);
    room_.Welcomed();
  } else if (kind == "rec") {
    const std::string body = message["body"];
    // Skips the "K " prefix. Sender and receiver share one process and one steady clock, so the
    // difference is meaningful: sent at 5,000,000 and received at 7,500,000 ns gives 2.5 ms.
    const long long sent = std::atoll(body.c_str() + 2);
    latencies_.push_back(static_cast<double>(NowNs() - sent) / 1e6);
  } else if (kind == "error" || kind == "closed") {
    ++failed;
  }
}

struct ProcStat {
  double cpu_seconds = 0;
  long rss_kb = 0;
};

// Takes total CPU time and resident memory from /proc; whatever cannot be read stays zero, as does
// everything when no pid was given.
ProcStat Read(int pid) {
  ProcStat stat;
  if (pid <= 0) return stat;
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The process name stands in parentheses and may itself hold spaces or brackets, so fields are
  // split only after the last closing one.
  const auto close = text.rfind(')');
  if (close == std::string::npos) return stat;
  std::vector<std::string> fields;
  std::string field;
  for (char c : text.substr(close + 2)) {
    if (c == ' ') {
      fields.push_back(field);
      field.clear();
    } else {
      field += c;
    }
  }
  // utime and stime are fields 14 and 15 of the file, 12 and 13 here.
  if (fields.size() > 13) {
    // The split starts at the file's field 3, so index 11 is field 14. The values are clock ticks:
    // 150 + 50 at 100 ticks a second is 2 seconds.
    stat.cpu_seconds = static_cast<double>(std::stoll(fields[11]) + std::stoll(fields[12])) /
                       static_cast<double>(sysconf(_SC_CLK_TCK));
  }
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) stat.rss_kb = std::atol(line.c_str() + 6);
  }
  return stat;
}

// Takes the value at the rank rounded down: for 1000 values and p = 0.99, 0.99 * 999 gives index
// 989. It reorders the caller's vector, though not in a way that affects later calls.
double Percentile(std::vector<double>& values, double p) {
  if (values.empty()) return 0;
  const auto at = static_cast<std::size_t>(p * static_cast<double>(values.size() - 1));
  std::nth_element(values.begin(), values.begin() + static_cast<long>(at), values.end());
  return values[at];
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: haybop_relay_bot PORT ROOMS SECONDS [SERVER_PID]\n");
    return 2;
  }
  const auto port = static_cast<unsigned short>(std::atoi(argv[1]));
  const int rooms = std::atoi(argv[2]);
  const int seconds = std::atoi(argv[3]);
  const int pid = argc > 4 ? std::atoi(argv[4]) : 0;
  if (rooms < 1 || rooms > 5000 || seconds < 1 || seconds > 3600) {
    std::fprintf(stderr, "haybop_relay_bot: ROOMS from 1 to 5000, SECONDS from 1 to 3600\n");
    return 2;
  }
  // Three connections a room, and a file for each.
  rlimit files{};
  getrlimit(RLIMIT_NOFILE, &files);
  // Raises the soft limit to the hard one, which needs no privilege.
  files.rlim_cur = files.rlim_max;
  setrlimit(RLIMIT_NOFILE, &files);

  const ProcStat empty = Read(pid);
  // Declared before the rooms so that it is destroyed after them: their timers and sockets belong
  // to these contexts.
  std::vector<std::unique_ptr<asio::io_context>> ios;
  // Sized once here, because rooms and clients keep references to its elements.
  std::vector<std::vector<double>> latencies(kThreads);
  std::vector<std::unique_ptr<Room>> all;
  for (int t = 0; t < kThreads; ++t) ios.push_back(std::make_unique<asio::io_context>(1));
  int connection = 0;
  for (int r = 0; r < rooms; ++r) {
    const int t = r % kThreads;
    auto room = std::make_unique<Room>(*ios[t], port, latencies[t]);
    for (auto& source : room->sources) {
      const int address = connection++ / kPerAddress;
      source = "127.1." + std::to_string(address / 250) + "." + std::to_string(1 + address % 250);
    }
    all.push_back(std::move(room));
  }
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      // Keeps run() from returning when nothing is pending; the thread ends when main stops the
      // context.
      auto work = asio::make_work_guard(*ios[t]);
      // Picks the same rooms that r % kThreads assigned to this context above.
      for (int r = t; r < rooms; r += kThreads) {
        Room& room = *all[r];
        room.clients[0] = std::make_shared<Client>(*ios[t], room, 0, latencies[t]);
        room.clients[0]->Start(port, room.sources[0], {{"t", "open"}});
      }
      ios[t]->run();
    });
  }
  const auto setup_end = Clock::now() + std::chrono::seconds(30);
  // Ends when all rooms are ready, at the first failure, or after 30 seconds.
  while (ready < rooms && failed == 0 && Clock::now() < setup_end)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  const ProcStat filled = Read(pid);
  std::printf("relay bot: %d of %d rooms ready (%d players, %d watchers), %d failures\n",
              ready.load(), rooms, 2 * ready.load(), ready.load(), failed.load());
  if (ready < rooms) {
    done = true;
    for (auto& io : ios) io->stop();
    for (auto& thread : threads) thread.join();
    return 1;
  }
  playing = true;
  // CPU time is cumulative, so this reading is later subtracted to leave out the cost of setup.
  const ProcStat before = Read(pid);
  const auto start = Clock::now();
  std::this_thread::sleep_for(std::chrono::seconds(seconds));
  const ProcStat after = Read(pid);
  const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
  playing = false;
  done = true;
  for (auto& io : ios) io->stop();
  // The latency vectors may be read only after the threads that fill them have ended.
  for (auto& thread : threads) thread.join();

  std::vector<double> merged;
  for (const auto& part : latencies) merged.insert(merged.end(), part.begin(), part.end());
  const std::size_t count = merged.size();
  const double p50 = Percentile(merged, 0.50), p99 = Percentile(merged, 0.99),
               p999 = Percentile(merged, 0.999);
  const double worst = merged.empty() ? 0 : *std::max_element(merged.begin(), merged.end());
  std::printf(
      "relay bot: %zu records delivered in %.1f s (%.0f a second), to the other farmer and the "
      "watcher\n",
      count, elapsed, static_cast<double>(count) / elapsed);
  std::printf("relay latency: p50 %.3f ms, p99 %.3f ms, p99.9 %.3f ms, max %.3f ms\n", p50, p99,
              p999, worst);
  if (pid > 0) {
    std::printf("server CPU while playing: %.1f%% of one core\n",
                100.0 * (after.cpu_seconds - before.cpu_seconds) / elapsed);
    std::printf(
        "server memory: %ld kB empty, %ld kB with the rooms open, %ld kB after play: %.1f kB a "
        "room\n",
        empty.rss_kb, filled.rss_kb, after.rss_kb,
        static_cast<double>(after.rss_kb - empty.rss_kb) / rooms);
  }
  // A failure during play also gives exit code 1, even though the figures were printed.
  return failed == 0 ? 0 : 1;
}

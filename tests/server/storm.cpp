// Hostile traffic for the relay, from many clients at once on loopback:
// random bytes, broken HTTP, stalled requests, WebSocket frames of random
// text, binary and oversized frames, and protocol messages that are almost
// right (real codes and tokens mixed with wrong ones), each connection
// dropped or closed at random. Then a plain match must still work.
// Usage: haybop_storm PORT SECONDS [CLIENTS]
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "support/relay_client.h"

namespace {

using haybop::test::RelayClient;
using haybop::test::RunStep;
using Json = nlohmann::json;
using namespace std::chrono_literals;
namespace asio = haybop::test::asio;

std::atomic<long> connections{0}, frames{0}, http_requests{0}, raw_sends{0};

// Codes and tokens some clients learnt, for others to try.
std::mutex known_mutex;
std::vector<std::string> known_codes, known_tokens;

std::string Pick(std::vector<std::string>& from, std::mt19937& random) {
  std::lock_guard lock(known_mutex);
  if (from.empty()) return "acorn acorn acorn acorn acorn acorn acorn acorn";
  return from[random() % from.size()];
}

void Learn(const Json& message) {
  std::lock_guard lock(known_mutex);
  if (message.contains("code") && known_codes.size() < 200) known_codes.push_back(message["code"]);
  if (message.contains("token") && known_tokens.size() < 200)
    known_tokens.push_back(message["token"]);
}

std::string RandomBytes(std::mt19937& random, std::size_t size, bool printable) {
  std::string bytes(size, ' ');
  for (char& c : bytes) c = static_cast<char>(printable ? 32 + random() % 95 : random() % 256);
  return bytes;
}

std::string AlmostRight(std::mt19937& random) {
  static const char* kinds[] = {"open", "join", "watch", "resume", "rec", "leave", "ping", "shout"};
  Json message = {{"t", kinds[random() % 8]}};
  switch (random() % 8) {
    case 0:
      message["code"] = Pick(known_codes, random);
      break;
    case 1:
      message["token"] = Pick(known_tokens, random);
      break;
    case 2:
      message["seq"] = static_cast<long>(random() % 5) - 1;
      break;
    case 3:
      message["body"] = RandomBytes(random, random() % 600, random() % 2);
      break;
    case 4:
      message["have"] = random() % 10;
      break;
    case 5:
      message["code"] = RandomBytes(random, random() % 80, true);
      break;
    default:
      break;
  }
  if (message["t"] == "rec" && random() % 2) {
    message["seq"] = 1 + random() % 3;
    message["body"] = RandomBytes(random, 1 + random() % 40, true);
  }
  if ((message["t"] == "join" || message["t"] == "watch") && !message.contains("code")) {
    message["code"] = Pick(known_codes, random);
  }
  if (message["t"] == "resume" && !message.contains("token")) {
    message["token"] = Pick(known_tokens, random);
    message["have"] = random() % 4;
  }
  std::string text = message.dump(-1, ' ', false, Json::error_handler_t::ignore);
  if (random() % 10 == 0) text.resize(random() % (text.size() + 1));  // cut short
  return text;
}

void RawTcp(unsigned short port, const std::string& source, std::mt19937& random) {
  asio::io_context io;
  haybop::test::tcp::socket socket(io);
  if (!haybop::test::ConnectFrom(io, socket, port, source)) return;
  ++connections;
  static const char* requests[] = {
      "GET / HTTP/1.1\r\nHost: x\r\n\r\n",
      "GET /../../etc/passwd HTTP/1.1\r\nHost: x\r\n\r\n",
      "GET /relay HTTP/1.1\r\nHost: x\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n\r\n",
      "POST /haybop.html HTTP/1.1\r\nHost: x\r\nContent-Length: 99999999\r\n\r\nxx",
      "BREW / HTCPCP/1.0\r\n\r\n",
      "GET / HTTP/1.1\r\nHost: x\r\n",  // never finished
      "GET /relay HTTP/1.1\r\nHost: x\r\nUpgrade: websocket\r\nConnection: "
      "Upgrade\r\nSec-WebSocket-Version: "
      "13\r\nSec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nOrigin: http://evil.example\r\n\r\n",
  };
  std::string bytes;
  switch (random() % 4) {
    case 0:
      bytes = RandomBytes(random, random() % 3000, false);
      break;
    case 1:
      bytes = requests[random() % 7];
      break;
    case 2:
      bytes = "GET /" + RandomBytes(random, random() % 10000, true) + " HTTP/1.1\r\n\r\n";
      break;
    default:
      bytes = "GET / HTTP/1.1\r\nX: " + RandomBytes(random, 20000, true) + "\r\n\r\n";
      break;
  }
  ++http_requests;
  RunStep(
      io, socket, [&](auto handler) { asio::async_write(socket, asio::buffer(bytes), handler); },
      2000ms);
  char answer[512];
  RunStep(
      io, socket, [&](auto handler) { socket.async_read_some(asio::buffer(answer), handler); },
      std::chrono::milliseconds(random() % 300));
}

void Relay(unsigned short port, const std::string& source, std::mt19937& random) {
  RelayClient<> client;
  if (!client.Connect(port, random() % 4 ? "" : "http://127.0.0.1:" + std::to_string(port),
                      "/relay", source))
    return;
  ++connections;
  const int count = 1 + static_cast<int>(random() % 40);
  for (int i = 0; i < count; ++i) {
    const auto what = random() % 10;
    bool sent = false;
    if (what < 5) {
      sent = client.SendRaw(AlmostRight(random));
    } else if (what < 6) {
      sent = client.SendRaw(RandomBytes(random, random() % 200, false), true);
    } else if (what < 7) {
      sent = client.SendRaw(RandomBytes(random, 4000 + random() % 3000, true));
    } else if (what < 8) {
      sent = client.Send({{"t", "open"}});
    } else {
      sent = client.SendRaw(RandomBytes(random, random() % 100, true));
    }
    ++frames;
    if (!sent) return;
    while (auto message = client.Next(std::chrono::milliseconds(random() % 20))) Learn(*message);
    if (client.LastError() && client.LastError() != asio::error::timed_out) return;
  }
}

void Storm(unsigned short port, int index, std::chrono::steady_clock::time_point end) {
  std::mt19937 random(static_cast<unsigned>(index * 7919 + 1));
  // Some clients share an address, so its cap is met; most have their own.
  const std::string source =
      "127.0." + std::to_string(1 + index / 8) + "." + std::to_string(1 + index % 8);
  while (std::chrono::steady_clock::now() < end) {
    if (random() % 3 == 0) {
      RawTcp(port, source, random);
    } else {
      Relay(port, source, random);
    }
  }
}

// A plain match after the storm: the server still does its work.
bool StillServes(unsigned short port) {
  RelayClient<> host, guest, watcher;
  if (!host.Connect(port) || !host.Send({{"t", "open"}})) return false;
  const auto opened = host.NextOf("welcome");
  if (!opened || !opened->contains("code")) return false;
  const std::string code = (*opened)["code"];
  if (!guest.Connect(port) || !guest.Send({{"t", "join"}, {"code", code}}) ||
      !guest.NextOf("welcome"))
    return false;
  if (!watcher.Connect(port) || !watcher.Send({{"t", "watch"}, {"code", code}}) ||
      !watcher.NextOf("welcome")) {
    return false;
  }
  if (!host.Send({{"t", "rec"}, {"seq", 1}, {"body", "after the storm"}})) return false;
  const auto at_guest = guest.NextOf("rec");
  const auto at_watcher = watcher.NextOf("rec");
  return at_guest && at_watcher && (*at_guest)["body"] == "after the storm" &&
         *at_guest == *at_watcher;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: haybop_storm PORT SECONDS [CLIENTS]\n");
    return 2;
  }
  const auto port = static_cast<unsigned short>(std::atoi(argv[1]));
  const int seconds = std::atoi(argv[2]);
  const int clients = argc > 3 ? std::atoi(argv[3]) : 48;
  if (seconds < 1 || seconds > 3600 || clients < 1 || clients > 512) {
    std::fprintf(stderr, "haybop_storm: SECONDS from 1 to 3600, CLIENTS from 1 to 512\n");
    return 2;
  }
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  std::vector<std::thread> threads;
  for (int i = 0; i < clients; ++i) threads.emplace_back(Storm, port, i, end);
  for (std::thread& thread : threads) thread.join();
  std::printf("storm: %d s, %d clients: %ld connections, %ld frames, %ld raw HTTP/TCP sends\n",
              seconds, clients, connections.load(), frames.load(), http_requests.load());
  if (!StillServes(port)) {
    std::printf("storm: the server no longer plays a plain match\n");
    return 1;
  }
  std::printf("storm: a plain match still plays\n");
  return 0;
}

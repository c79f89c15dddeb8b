// A relay client for the tests: one WebSocket (plain or TLS) on its own
// io_context, each step waiting at most a few seconds, so a fault in the
// server fails the step instead of hanging the test.
#pragma once

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <chrono>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace haybop::test {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;

constexpr std::chrono::milliseconds kStepLimit{10000};

// Runs one asynchronous step to its end or to the limit; true if it ended
// without error.
template <class Start>
bool RunStep(asio::io_context& io, tcp::socket& socket, Start start,
             std::chrono::milliseconds limit = kStepLimit, beast::error_code* got = nullptr) {
  bool done = false;
  beast::error_code error;
  start([&](beast::error_code e, auto&&...) {
    done = true;
    error = e;
  });
  io.restart();
  io.run_for(limit);
  if (!done) {
    beast::error_code ignored;
    socket.close(ignored);
    io.restart();
    io.run();
    error = asio::error::timed_out;
  }
  if (got) *got = error;
  return !error;
}

// Opens a TCP connection to 127.0.0.1:port from the source address given.
inline bool ConnectFrom(asio::io_context& io, tcp::socket& socket, unsigned short port,
                        const std::string& source = "127.0.0.1") {
  beast::error_code error;
  socket.open(tcp::v4(), error);
  if (error) return false;
  socket.bind(tcp::endpoint(asio::ip::make_address(source), 0), error);
  if (error) return false;
  const tcp::endpoint server(asio::ip::make_address("127.0.0.1"), port);
  return RunStep(io, socket, [&](auto handler) { socket.async_connect(server, handler); });
}

template <bool kTls = false>
class RelayClient {
 public:
  using Lowest = tcp::socket;
  using Layer = std::conditional_t<kTls, beast::ssl_stream<tcp::socket>, tcp::socket>;

  RelayClient() : tls_(asio::ssl::context::tls_client), ws_(MakeLayer()) {}

  // The WebSocket handshake on target, with an Origin header if one is given.
  bool Connect(unsigned short port, const std::string& origin = {},
               const std::string& target = "/relay", const std::string& source = "127.0.0.1") {
    if (!ConnectFrom(io_, Socket(), port, source)) return false;
    if constexpr (kTls) {
      if (!RunStep(io_, Socket(), [&](auto handler) {
            ws_.next_layer().async_handshake(asio::ssl::stream_base::client, handler);
          })) {
        return false;
      }
    }
    ws_.set_option(websocket::stream_base::decorator([origin](websocket::request_type& request) {
      if (!origin.empty()) request.set(http::field::origin, origin);
    }));
    host_ = "127.0.0.1:" + std::to_string(port);
    return RunStep(io_, Socket(),
                   [&](auto handler) { ws_.async_handshake(host_, target, handler); });
  }

  bool Send(const nlohmann::json& message) { return SendRaw(message.dump()); }
  bool SendRaw(const std::string& text, bool binary = false) {
    ws_.binary(binary);
    return RunStep(io_, Socket(),
                   [&](auto handler) { ws_.async_write(asio::buffer(text), handler); });
  }

  // The next message, or nothing once the connection has closed (or the
  // limit has passed).
  std::optional<nlohmann::json> Next(std::chrono::milliseconds limit = kStepLimit) {
    beast::flat_buffer buffer;
    if (!RunStep(
            io_, Socket(), [&](auto handler) { ws_.async_read(buffer, handler); }, limit,
            &error_)) {
      return std::nullopt;
    }
    return nlohmann::json::parse(beast::buffers_to_string(buffer.data()));
  }
  // The next message of kind t, passing over others.
  std::optional<nlohmann::json> NextOf(const std::string& t) {
    while (auto message = Next()) {
      if ((*message)["t"] == t) return message;
    }
    return std::nullopt;
  }
  // True if the server closes the connection (rather than the limit passing),
  // passing over what it sends before.
  bool ClosedByServer() {
    while (Next()) {
    }
    return error_ != asio::error::timed_out;
  }
  const beast::error_code& LastError() const { return error_; }
  websocket::close_reason Reason() const { return ws_.reason(); }

 private:
  Layer MakeLayer() {
    if constexpr (kTls) {
      tls_.set_verify_mode(asio::ssl::verify_none);  // the tests' own certificate
      return Layer(io_, tls_);
    } else {
      return Layer(io_);
    }
  }
  tcp::socket& Socket() { return beast::get_lowest_layer(ws_); }

  asio::io_context io_;
  asio::ssl::context tls_;
  websocket::stream<Layer> ws_;
  std::string host_;
  beast::error_code error_;
};

// One HTTP request on a connection of its own; the response, or nothing.
inline std::optional<http::response<http::string_body>> Fetch(unsigned short port, http::verb verb,
                                                              const std::string& target,
                                                              const http::fields& headers = {}) {
  asio::io_context io;
  tcp::socket socket(io);
  if (!ConnectFrom(io, socket, port)) return std::nullopt;
  http::request<http::empty_body> request(verb, target, 11);
  request.set(http::field::host, "127.0.0.1:" + std::to_string(port));
  for (const auto& field : headers) request.set(field.name_string(), field.value());
  if (!RunStep(io, socket, [&](auto handler) { http::async_write(socket, request, handler); }))
    return std::nullopt;
  beast::flat_buffer buffer;
  http::response_parser<http::string_body> parser;
  if (verb == http::verb::head) parser.skip(true);
  if (!RunStep(io, socket,
               [&](auto handler) { http::async_read(socket, buffer, parser, handler); })) {
    return std::nullopt;
  }
  return parser.release();
}

}  // namespace haybop::test

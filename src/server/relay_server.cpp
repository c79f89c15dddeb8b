/*
 * Accepts connections, answers plain HTTP requests from the web files, and turns upgrades on the
 * relay path into WebSocket sessions that feed the lobby. Accept wraps each socket, with or
 * without TLS, in an HttpSession; on an upgrade that hands its stream and its ticket to a
 * RelaySession, which reads frames into the lobby and queues what the lobby sends. Sessions stay
 * alive through the shared pointers in their pending handlers. The State shared by all of them has
 * no lock, so the io_context must not run handlers on several threads at once.
 */
#include "server/relay_server.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/signal_set.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <cctype>
#include <deque>
#include <optional>
#include <unordered_map>
#include <unordered_set>

#include "server/lobby.h"
#include "server/web_files.h"

namespace haybop::server {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
namespace ssl = asio::ssl;
using tcp = asio::ip::tcp;
using Clock = std::chrono::steady_clock;

constexpr std::string_view kRelayPath = "/relay";
// Caps the request line and headers together; a request beyond it ends in a parse error.
constexpr std::size_t kHeaderMax = 8192;
// A connection that has this much waiting to go out reads too slowly; a
// room's whole stream fits, with room to spare.
constexpr std::size_t kQueueSlack = 256 * 1024;

// Accepts only the characters of names, IPv4 and bracketed IPv6 addresses and a port. The host
// comes from the client and is put into an origin and a link, where a slash, a space or a hash
// sign would change the meaning.
bool PlainHost(std::string_view host) {
  if (host.empty() || host.size() > 255) return false;
  for (char c : host) {
    // The cast matters: isalnum is undefined for a negative char.
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == ':' ||
          c == '[' || c == ']')) {
      return false;
    }
  }
  return true;
}

std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace

// The key that limits are counted under. An IPv4 address mapped into IPv6 gets the same key as
// plain IPv4, so one client does not count twice on a dual-stack socket. For other IPv6 addresses
// bytes 8 to 15 are zeroed, so all addresses sharing the first 64 bits share one count.
std::string AddressKey(const asio::ip::address& address) {
  if (address.is_v6()) {
    const auto v6 = address.to_v6();
    if (v6.is_v4_mapped()) return asio::ip::make_address_v4(asio::ip::v4_mapped, v6).to_string();
    auto bytes = v6.to_bytes();
    for (std::size_t i = 8; i < bytes.size(); ++i) bytes[i] = 0;
    return asio::ip::address_v6(bytes).to_string() + "/64";
  }
  return address.to_string();
}

// Every session registers here, so Stop can reach the ones that are not in
// the lobby yet, and the per-address counts stay true.
class Session {
 public:
  virtual ~Session() = default;
  // Ends it: force, at once; otherwise only if nobody waits for its goodbye.
  virtual void Halt(bool force) = 0;
};

// Handlers hold it by shared pointer, so it can outlive the RelayServer until the last of them has
// run.
struct RelayServer::State : std::enable_shared_from_this<RelayServer::State> {
  State(asio::io_context& io_in, ServerOptions options_in, Log log_in)
      : io(io_in),
        options(std::move(options_in)),
        log(std::move(log_in)),
        lobby(options.rooms, log),
        acceptor(io),
        sweeper(io),
        deadline(io),
        tls(ssl::context::tls_server) {}

  asio::io_context& io;
  ServerOptions options;
  Log log;
  // Must stay declared after options and log: members are built in that order, and the lobby is
  // made from both.
  Lobby lobby;
  WebFiles files;
  tcp::acceptor acceptor;
  asio::steady_timer sweeper;
  asio::steady_timer deadline;
  ssl::context tls;
  bool secure = false;
  bool stopping = false;
  // Open connections by AddressKey, changed only by Ticket; a count that reaches zero is erased.
  std::unordered_map<std::string, std::size_t> per_address;
  // Plain pointers: a session adds itself when built and is taken out by Forget from its
  // destructor.
  std::unordered_set<Session*> sessions;

  void Accept();
  void Sweep();
  void Forget(Session* session) {
    sessions.erase(session);
    // The last one gone: nothing is left to wait for.
    if (stopping && sessions.empty()) deadline.cancel();
  }
  void HaltAll(bool force) {
    // A copy, so a session that ends and calls Forget during the loop cannot upset the iteration.
    const std::vector<Session*> all(sessions.begin(), sessions.end());
    for (Session* session : all) session->Halt(force);
  }
  bool OriginAllowed(std::string_view origin, std::string_view host) const;
  std::string LinkBase(std::string_view host) const;
};

namespace {

// Counts a connection against its address while it lives.
class Ticket {
 public:
  // Counted from construction to destruction. The ticket moves from the HTTP session to the relay
  // session with the stream, so an upgrade neither frees the place nor counts it twice.
  Ticket(std::shared_ptr<RelayServer::State> state, std::string key)
      : state_(std::move(state)), key_(std::move(key)) {
    ++state_->per_address[key_];
  }
  ~Ticket() {
    const auto found = state_->per_address.find(key_);
    if (found != state_->per_address.end() && --found->second == 0)
      state_->per_address.erase(found);
  }
  Ticket(const Ticket&) = delete;
  Ticket& operator=(const Ticket&) = delete;
  const std::string& key() const { return key_; }
  RelayServer::State& state() const { return *state_; }

 private:
  std::shared_ptr<RelayServer::State> state_;
  std::string key_;
};

template <class Stream>
class RelaySession : public Session,
                     public Peer,
                     public std::enable_shared_from_this<RelaySession<Stream>> {
 public:
  RelaySession(Stream&& stream, std::unique_ptr<Ticket> ticket)
      : ws_(std::move(stream)), ticket_(std::move(ticket)) {
    // Only registers. Start is separate because shared_from_this does not work until a shared
    // pointer owns the object.
    ticket_->state().sessions.insert(this);
  }
  // Runs before the members are destroyed, so the ticket is still there to reach the state.
  ~RelaySession() override { ticket_->state().Forget(this); }

  void Start(http::request<http::string_body> request, std::string link_base) {
    RelayServer::State& state = ticket_->state();
    // A longer message makes the read fail, which ends the session through OnRead.
    ws_.read_message_max(state.options.message_max);
    websocket::stream_base::timeout timeout{};
    timeout.handshake_timeout = state.options.handshake_timeout;
    // Half the time goes by in silence before a ping asks whether it lives.
    timeout.idle_timeout = state.options.ping_timeout;
    timeout.keep_alive_pings = true;
    ws_.set_option(timeout);
    ws_.set_option(websocket::stream_base::decorator([](websocket::response_type& response) {
      response.set(http::field::server, "haybop-server");
    }));
    // The WebSocket stream keeps its own timeouts, and the TCP stream's timer must not run beside
    // them.
    beast::get_lowest_layer(ws_).expires_never();
    link_base_ = std::move(link_base);
    ws_.async_accept(request, [self = this->shared_from_this()](beast::error_code error) {
      self->Accepted(error);
    });
  }

  // Queues a frame and starts writing if no write is under way. After Close or Kill frames are
  // dropped without a word, so the lobby need not ask first.
  void Send(Frame frame) override {
    if (dead_ || closing_) return;
    // Counts whole frames, JSON included, and the one being written too, since that leaves the
    // queue only in Wrote. With a stream_max of 1048576 the limit comes to 1310720 bytes.
    queued_ += frame->size();
    if (queued_ > ticket_->state().options.rooms.stream_max + kQueueSlack) {
      // It does not read what it is sent: cut it off rather than hold it all.
      Kill();
      return;
    }
    queue_.push_back(std::move(frame));
    if (!writing_) Write();
  }

  void Close() override {
    if (dead_ || closing_) return;
    // Further frames are refused from here on, but those already queued still go out: Wrote calls
    // Finish once the queue is empty.
    closing_ = true;
    if (!writing_) Finish();
  }

  void Halt(bool force) override {
    // Still in its handshake, nobody is waiting for its goodbye; in the
    // lobby, it was told and closes by itself.
    if (force || !accepted_) Kill();
  }

 private:
  void Accepted(beast::error_code error) {
    // The handshake failed before the lobby knew of this peer, so there is nothing to undo;
    // dropping the handler lets the session go.
    if (error) return;
    RelayServer::State& state = ticket_->state();
    // Stop may have come while the handshake finished; its Shutdown did not reach this peer.
    if (state.stopping) return Kill();
    accepted_ = true;
    in_lobby_ = true;
    // Must come before the first Read, because the lobby ignores frames from a peer it has not
    // been told of.
    state.lobby.Connected(this, ticket_->key(), link_base_, Clock::now());
    Read();
  }

  void Read() {
    ws_.async_read(buffer_, [self = this->shared_from_this()](
                                beast::error_code error, std::size_t) { self->OnRead(error); });
  }

  void OnRead(beast::error_code error) {
    RelayServer::State& state = ticket_->state();
    if (error) {
      // Also reached after a normal close, which a read reports as an error.
      dead_ = true;
      Leave();
      return;
    }
    if (!ws_.got_text()) {
      // The protocol is text; a binary frame is as malformed as bad JSON.
      state.lobby.Received(this, "", Clock::now());
    } else {
      const auto data = buffer_.cdata();
      state.lobby.Received(
          this, std::string_view(static_cast<const char*>(data.data()), data.size()), Clock::now());
    }
    // Only after Received returns, because the view handed to it points into this buffer.
    buffer_.consume(buffer_.size());
    if (!dead_) Read();
  }

  void Leave() {
    // The flag makes sure the lobby hears of the departure at most once.
    if (!in_lobby_) return;
    in_lobby_ = false;
    ticket_->state().lobby.Disconnected(this, Clock::now());
  }

  // Only one write may be under way on a WebSocket stream, which writing_ ensures. The frame stays
  // at the front of the queue until Wrote, so its bytes live as long as the write needs them.
  void Write() {
    writing_ = true;
    ws_.text(true);
    ws_.async_write(asio::buffer(*queue_.front()),
                    [self = this->shared_from_this()](beast::error_code error, std::size_t) {
                      self->Wrote(error);
                    });
  }

  void Wrote(beast::error_code error) {
    writing_ = false;
    if (error) {
      Kill();
      return;
    }
    queued_ -= queue_.front()->size();
    queue_.pop_front();
    // Goes on with the next frame; the closing handshake has to wait until nothing is left.
    if (!queue_.empty()) return Write();
    if (closing_) Finish();
  }

  void Finish() {
    ws_.async_close(websocket::close_code::normal,
                    [self = this->shared_from_this()](beast::error_code) {
                      // The read still pending sees the close and ends the session.
                    });
  }

  // Cuts the socket without a closing handshake. Operations still pending then finish with an
  // error in their own handlers, so nothing is destroyed inside this call.
  void Kill() {
    dead_ = true;
    beast::error_code ignored;
    beast::get_lowest_layer(ws_).socket().shutdown(tcp::socket::shutdown_both, ignored);
    beast::get_lowest_layer(ws_).socket().close(ignored);
  }

  websocket::stream<Stream> ws_;
  std::unique_ptr<Ticket> ticket_;
  beast::flat_buffer buffer_;
  std::deque<Frame> queue_;
  std::size_t queued_ = 0;
  std::string link_base_;
  bool writing_ = false;
  bool closing_ = false;
  bool dead_ = false;
  bool accepted_ = false;
  bool in_lobby_ = false;
};

// Reads requests one after another on a single connection. Each answer leads either back to Read,
// when the connection is kept alive, or to Halt.
template <class Stream>
class HttpSession : public Session, public std::enable_shared_from_this<HttpSession<Stream>> {
 public:
  HttpSession(Stream&& stream, std::unique_ptr<Ticket> ticket,
              std::shared_ptr<RelayServer::State> state)
      : stream_(std::move(stream)), ticket_(std::move(ticket)), state_(std::move(state)) {
    state_->sessions.insert(this);
  }
  // Its ticket may have gone on with the stream to a relay session.
  ~HttpSession() override { state_->Forget(this); }

  void Start() {
    beast::get_lowest_layer(stream_).expires_after((*state_).options.handshake_timeout);
    // Plain TCP can read at once; a TLS stream must finish its handshake first, under the same
    // time limit.
    if constexpr (std::is_same_v<Stream, beast::tcp_stream>) {
      Read();
    } else {
      stream_.async_handshake(ssl::stream_base::server,
                              [self = this->shared_from_this()](beast::error_code error) {
                                if (!error) self->Read();
                              });
    }
  }

  // There is no goodbye in HTTP to wait for, so force makes no difference.
  void Halt(bool) override {
    beast::error_code ignored;
    beast::get_lowest_layer(stream_).socket().shutdown(tcp::socket::shutdown_both, ignored);
    beast::get_lowest_layer(stream_).socket().close(ignored);
  }

 private:
  void Read() {
    // A parser serves one message only, so each request gets a new one; buffer_ stays, as it may
    // already hold the start of the next request.
    parser_.emplace();
    parser_->header_limit(kHeaderMax);
    parser_->body_limit(1024);
    beast::get_lowest_layer(stream_).expires_after((*state_).options.handshake_timeout);
    http::async_read(stream_, buffer_, *parser_,
                     [self = this->shared_from_this()](beast::error_code error, std::size_t) {
                       self->OnRead(error);
                     });
  }

  void OnRead(beast::error_code error) {
    if (error) {
      // A request that breaks HTTP's rules gets a plain answer; a closed or
      // timed-out connection gets none.
      if (error != http::error::end_of_stream &&
          error.category() == http::make_error_code(http::error::bad_method).category()) {
        return Answer(http::status::bad_request, "bad request\n", false);
      }
      return;
    }
    RelayServer::State& state = (*state_);
    http::request<http::string_body> request = parser_->release();
    const std::string host(request[http::field::host]);
    if (websocket::is_upgrade(request)) {
      if (state.stopping) return Answer(http::status::service_unavailable, "stopping\n", false);
      const std::string_view target = request.target();
      // Without a question mark find gives npos and the whole target is compared; "/relay?x=1" is
      // cut to "/relay".
      if (target.substr(0, target.find('?')) != kRelayPath) {
        return Answer(http::status::not_found, "no relay here\n", false);
      }
      // Only a request that carries an Origin header is checked; browsers send one with a
      // WebSocket handshake.
      if (request.count(http::field::origin) != 0 &&
          !state.OriginAllowed(request[http::field::origin], host)) {
        state.log("refused a relay connection from " + ticket_->key() +
                  ": its page's origin is not allowed");
        return Answer(http::status::forbidden, "origin not allowed\n", false);
      }
      beast::get_lowest_layer(stream_).expires_never();
      // From here stream_ and ticket_ are empty, so this session must not touch them again; its
      // own state_ still lets the destructor unregister it.
      auto relay = std::make_shared<RelaySession<Stream>>(std::move(stream_), std::move(ticket_));
      relay->Start(std::move(request), state.LinkBase(host));
      return;
    }
    Serve(request);
  }

  void Serve(const http::request<http::string_body>& request) {
    RelayServer::State& state = (*state_);
    // HEAD takes the same path as GET, and only the body is left out at the end.
    const bool head = request.method() == http::verb::head;
    if (request.method() != http::verb::get && !head) {
      return Answer(http::status::method_not_allowed, "only GET and HEAD\n", request.keep_alive(),
                    "GET, HEAD");
    }
    const WebAnswer answer =
        state.files.Find(request.target(), request[http::field::accept_encoding],
                         request[http::field::if_none_match]);
    if (answer.status == 400)
      return Answer(http::status::bad_request, "bad path\n", request.keep_alive());
    if (answer.status == 404)
      return Answer(http::status::not_found, "not found\n", request.keep_alive());
    auto response = std::make_shared<http::response<http::string_body>>(
        answer.status == 304 ? http::status::not_modified : http::status::ok, request.version());
    response->set(http::field::server, "haybop-server");
    response->set(http::field::content_type, answer.type);
    response->set(http::field::etag, answer.etag);
    // Always asked again, answered with 304 while it is the same: a new
    // build is seen at once and an old one costs a round trip.
    response->set(http::field::cache_control, "no-cache");
    response->set("X-Content-Type-Options", "nosniff");
    if (answer.vary) response->set(http::field::vary, "Accept-Encoding");
    if (!answer.encoding.empty()) response->set(http::field::content_encoding, answer.encoding);
    response->keep_alive(request.keep_alive());
    if (answer.status == 200) {
      if (head) {
        // A HEAD answer states the size that GET would send, though no body follows.
        response->content_length(answer.body->size());
      } else {
        response->body() = *answer.body;
        response->prepare_payload();
      }
    }
    // A 304 has no body either, so its header alone is the whole answer.
    Write(response, head || answer.status == 304);
  }

  void Answer(http::status status, std::string_view text, bool keep_alive,
              std::string_view allow = {}) {
    // 11 is HTTP/1.1 as Beast writes it. keep_alive is set after that because what it puts in the
    // header depends on the version.
    auto response = std::make_shared<http::response<http::string_body>>(status, 11);
    response->set(http::field::server, "haybop-server");
    response->set(http::field::content_type, "text/plain; charset=utf-8");
    if (!allow.empty()) response->set(http::field::allow, allow);
    response->body() = std::string(text);
    response->prepare_payload();
    response->keep_alive(keep_alive);
    Write(response, false);
  }

  void Write(const std::shared_ptr<http::response<http::string_body>>& response, bool header_only) {
    beast::get_lowest_layer(stream_).expires_after(std::chrono::seconds(30));
    // The handler holds the response, because the write only refers to it and it must live until
    // the write is done.
    auto done = [self = this->shared_from_this(), response](beast::error_code error, std::size_t) {
      if (error) return;
      // Once the server is stopping, a connection is closed after its answer, even if the client
      // asked to keep it.
      if (response->keep_alive() && !self->state_->stopping) return self->Read();
      self->Halt(true);
    };
    if (header_only) {
      // Kept as a member because it must outlive this call; it refers to the response, which the
      // handler holds.
      serializer_.emplace(*response);
      http::async_write_header(stream_, *serializer_, std::move(done));
    } else {
      http::async_write(stream_, *response, std::move(done));
    }
  }

  Stream stream_;
  std::unique_ptr<Ticket> ticket_;
  std::shared_ptr<RelayServer::State> state_;
  beast::flat_buffer buffer_;
  std::optional<http::request_parser<http::string_body>> parser_;
  std::optional<http::response_serializer<http::string_body>> serializer_;
};

}  // namespace

bool RelayServer::State::OriginAllowed(std::string_view origin, std::string_view host) const {
  const std::string given = Lower(origin);
  if (options.origins.empty()) {
    return PlainHost(host) &&
           given == Lower(std::string(secure ? "https://" : "http://") + std::string(host));
  }
  for (const std::string& allowed : options.origins) {
    if (allowed == "*" || Lower(allowed) == given) return true;
  }
  return false;
}

std::string RelayServer::State::LinkBase(std::string_view host) const {
  if (!PlainHost(host)) return {};
  return std::string(secure ? "https://" : "http://") + std::string(host) + "/";
}

// Takes one connection, then calls itself for the next, so a single accept is pending at a time. A
// connection over a limit is closed without an answer.
void RelayServer::State::Accept() {
  acceptor.async_accept([self = shared_from_this()](beast::error_code error, tcp::socket socket) {
    // Returning without a new Accept ends the chain and lets go of the state.
    if (self->stopping) return;
    if (!error) {
      beast::error_code ignored;
      // Fails when the client has already gone; such a socket is simply dropped.
      const auto remote = socket.remote_endpoint(ignored);
      if (!ignored) {
        std::string key = AddressKey(remote.address());
        const auto count = self->per_address.find(key);
        // This counts sessions, while the test after it counts tickets under the same key, so the
        // limits are for the whole server and for one address.
        if (self->sessions.size() >= self->options.max_connections) {
          socket.close(ignored);
        } else if (count != self->per_address.end() &&
                   count->second >= self->options.max_per_address) {
          socket.close(ignored);
        } else {
          // Records are small and each must go out at once: no Nagle.
          socket.set_option(tcp::no_delay(true), ignored);
          auto ticket = std::make_unique<Ticket>(self, std::move(key));
          beast::tcp_stream stream(std::move(socket));
          if (self->secure) {
            auto session = std::make_shared<HttpSession<beast::ssl_stream<beast::tcp_stream>>>(
                beast::ssl_stream<beast::tcp_stream>(std::move(stream), self->tls),
                std::move(ticket), self);
            session->Start();
          } else {
            auto session = std::make_shared<HttpSession<beast::tcp_stream>>(
                std::move(stream), std::move(ticket), self);
            session->Start();
          }
        }
      }
    }
    self->Accept();
  });
}

// Runs the lobby's clean-up four times a second, each round arming the next. Stop cancels the
// timer, which arrives here as an error and ends the rounds.
void RelayServer::State::Sweep() {
  sweeper.expires_after(std::chrono::milliseconds(250));
  sweeper.async_wait([self = shared_from_this()](beast::error_code error) {
    if (error || self->stopping) return;
    self->lobby.Sweep(Clock::now());
    self->Sweep();
  });
}

RelayServer::RelayServer(asio::io_context& io, ServerOptions options, Log log)
    : state_(std::make_shared<State>(io, std::move(options), std::move(log))) {
  // What follows throws when a certificate, key or address cannot be used, so a bad configuration
  // shows up here and not in Start.
  State& state = *state_;
  if (!state.options.web.empty()) state.files = WebFiles(state.options.web);
  // A certificate path switches TLS on, and with it the https scheme in links and origins. The
  // options leave TLS 1.2 and later.
  if (!state.options.tls_cert.empty()) {
    state.tls.set_options(ssl::context::default_workarounds | ssl::context::no_sslv2 |
                          ssl::context::no_sslv3 | ssl::context::no_tlsv1 |
                          ssl::context::no_tlsv1_1 | ssl::context::single_dh_use);
    state.tls.use_certificate_chain_file(state.options.tls_cert);
    state.tls.use_private_key_file(state.options.tls_key, ssl::context::pem);
    state.secure = true;
  }
  const tcp::endpoint endpoint(asio::ip::make_address(state.options.address), state.options.port);
  state.acceptor.open(endpoint.protocol());
  // Lets the server bind its port again while old connections on it are still timing out.
  state.acceptor.set_option(asio::socket_base::reuse_address(true));
  state.acceptor.bind(endpoint);
  state.acceptor.listen(asio::socket_base::max_listen_connections);
}

RelayServer::~RelayServer() = default;

// The port really bound, which matters when the options ask for port 0 and the system picks one.
// Throws after Stop, as the acceptor is closed by then.
unsigned short RelayServer::Port() const {
  return state_->acceptor.local_endpoint().port();
}

std::size_t RelayServer::Rooms() const {
  return state_->lobby.Rooms();
}

void RelayServer::Start() {
  state_->Accept();
  state_->Sweep();
}

// Stops taking connections, has the lobby say goodbye, and cuts whoever is not in the lobby. The
// rest get two seconds to close; when the last session goes sooner, Forget cancels the timer. A
// second call does nothing.
void RelayServer::Stop() {
  State& state = *state_;
  if (state.stopping) return;
  // Set before anything else, because the handlers that the next steps wake look at it to decide
  // whether to go on.
  state.stopping = true;
  beast::error_code ignored;
  state.acceptor.close(ignored);
  state.sweeper.cancel();
  // Comes before HaltAll, so that sessions in the lobby have their goodbye queued when they are
  // passed over there.
  state.lobby.Shutdown();
  state.HaltAll(false);
  // Whoever has not said goodbye in time is cut off, so the process ends.
  if (state.sessions.empty()) return;
  state.deadline.expires_after(std::chrono::seconds(2));
  state.deadline.async_wait([state = state_](beast::error_code error) {
    // A cancelled timer arrives as an error: everyone has gone, and nobody needs cutting off.
    if (!error) state->HaltAll(true);
  });
}

}  // namespace haybop::server

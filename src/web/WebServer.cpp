#include "web/WebServer.h"

#include <boost/asio/dispatch.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/signal_set.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/strand.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>

#include <chrono>
#include <list>
#include <mutex>
#include <optional>
#include <thread>

namespace qw {

namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
namespace net = boost::asio;
namespace ssl = boost::asio::ssl;
using tcp = net::ip::tcp;

namespace {

constexpr std::size_t kHeaderLimit = 8 * 1024;
constexpr std::size_t kBodyLimit = 16 * 1024;
constexpr std::size_t kWebSocketMessageLimit = 4 * 1024;
constexpr auto kIdleTimeout = std::chrono::seconds(30);
constexpr std::size_t kLiveBatch = 256;

std::string_view View(beast::string_view text) { return {text.data(), text.size()}; }

using Request = http::request<http::string_body>;
using Response = http::response<http::string_body>;

}  // namespace

std::string ContentSecurityPolicy(const std::string& tileHost) {
  std::string policy = "default-src 'self'";
  if (!tileHost.empty()) policy += "; img-src 'self' " + tileHost;
  return policy + "; frame-ancestors 'none'; base-uri 'none'; form-action 'self'";
}

// The live sockets, woken when the ring grows.
class LiveSocket {
 public:
  virtual ~LiveSocket() = default;
  virtual void Wake() = 0;
};

class WebServer::Impl {
 public:
  Impl(WebContent& content, LiveRing& ring, WebAuth& auth) : content_(content), ring_(ring), auth_(auth) {}

  WebContent& content_;
  LiveRing& ring_;
  WebAuth& auth_;
  WebServerOptions options_;
  net::io_context io_{1};
  std::optional<ssl::context> tls_;
  std::optional<tcp::acceptor> acceptor_;
  std::vector<std::thread> threads_;
  std::atomic<std::size_t> connections_{0};
  std::uint16_t port_ = 0;
  std::string csp_;

  std::mutex socketsMutex_;
  std::list<std::weak_ptr<LiveSocket>> sockets_;

  void Register(const std::shared_ptr<LiveSocket>& socket) {
    std::lock_guard<std::mutex> hold(socketsMutex_);
    sockets_.push_back(socket);
  }
  void WakeAll() {
    std::lock_guard<std::mutex> hold(socketsMutex_);
    for (auto it = sockets_.begin(); it != sockets_.end();) {
      if (auto socket = it->lock()) {
        socket->Wake();
        ++it;
      } else {
        it = sockets_.erase(it);
      }
    }
  }

  void Accept();
  Response Answer(const Request& request, const std::string& peer);
  Response Reply(const Request& request, unsigned status, std::string contentType, std::string body);
  bool Secure() const { return tls_.has_value(); }
};

namespace {

// Counts a connection for as long as it lives.
class ConnectionCount {
 public:
  explicit ConnectionCount(std::atomic<std::size_t>& count) : count_(count) { ++count_; }
  ~ConnectionCount() { --count_; }
  ConnectionCount(const ConnectionCount&) = delete;
  ConnectionCount& operator=(const ConnectionCount&) = delete;

 private:
  std::atomic<std::size_t>& count_;
};

tcp::socket& LowestSocket(beast::tcp_stream& stream) { return stream.socket(); }
tcp::socket& LowestSocket(beast::ssl_stream<beast::tcp_stream>& stream) {
  return beast::get_lowest_layer(stream).socket();
}

// One browser's live socket: reads the ring from its own position and writes one
// message at a time; what the page sends is read (and bounded) so that pings and the
// close are answered.
template <typename Stream>
class WebSocketSession : public LiveSocket, public std::enable_shared_from_this<WebSocketSession<Stream>> {
 public:
  WebSocketSession(WebServer::Impl& server, Stream&& stream, std::uint64_t since)
      // "From now" is the ring's end when the request came, before the handshake is
      // answered: a message appended while the answer is on its way is this socket's.
      : server_(server),
        count_(server.connections_),
        ws_(std::move(stream)),
        next_(since == 0 ? server.ring_.Next() : since) {}

  void Start(Request request) {
    ws_.set_option(websocket::stream_base::timeout::suggested(beast::role_type::server));
    ws_.read_message_max(kWebSocketMessageLimit);
    const std::string csp = server_.csp_;
    ws_.set_option(websocket::stream_base::decorator(
        [csp](websocket::response_type& response) { response.set("Content-Security-Policy", csp); }));
    ws_.async_accept(request, beast::bind_front_handler(&WebSocketSession::OnAccept, this->shared_from_this()));
  }

  void Wake() override {
    if (wakePending_.exchange(true)) return;
    net::post(ws_.get_executor(), [self = this->shared_from_this()] {
      self->wakePending_ = false;
      self->Send();
    });
  }

 private:
  void OnAccept(beast::error_code error) {
    if (error) return;
    const std::uint64_t oldest = server_.ring_.Oldest();
    if (next_ < oldest) {
      for (std::string& message : server_.content_.Backlog(next_, oldest)) backlog_.push_back(std::move(message));
    }
    server_.Register(this->shared_from_this());
    Read();
    Send();
  }

  void Read() {
    ws_.async_read(incoming_, beast::bind_front_handler(&WebSocketSession::OnRead, this->shared_from_this()));
  }
  void OnRead(beast::error_code error, std::size_t) {
    if (error) {
      closed_ = true;
      return;
    }
    // The page says nothing the server acts on yet: its messages are read and dropped.
    incoming_.consume(incoming_.size());
    Read();
  }

  void Send() {
    if (writing_ || closed_) return;
    if (!backlog_.empty()) {
      Write(std::make_shared<const std::string>(std::move(backlog_.front())));
      backlog_.erase(backlog_.begin());
      return;
    }
    if (pending_.empty()) {
      LiveRing::Batch batch = server_.ring_.Read(next_, kLiveBatch);
      next_ = batch.first + batch.entries.size();
      if (batch.missed > 0)
        pending_.push_back(std::make_shared<const std::string>("{\"missed\":" + std::to_string(batch.missed) +
                                                               ",\"next\":" + std::to_string(batch.first) + "}"));
      for (LiveRing::Entry& entry : batch.entries) pending_.push_back(std::move(entry));
      pendingAt_ = 0;
    }
    if (pendingAt_ >= pending_.size()) {
      pending_.clear();
      return;
    }
    Write(pending_[pendingAt_++]);
  }

  void Write(LiveRing::Entry message) {
    writing_ = true;
    ws_.text(true);
    ws_.async_write(net::buffer(*message),
                    [self = this->shared_from_this(), message](beast::error_code error, std::size_t) {
                      self->writing_ = false;
                      if (error) {
                        self->closed_ = true;
                        return;
                      }
                      self->Send();
                    });
  }

  WebServer::Impl& server_;
  ConnectionCount count_;
  websocket::stream<Stream> ws_;
  beast::flat_buffer incoming_;
  std::uint64_t next_;
  std::vector<std::string> backlog_;
  std::vector<LiveRing::Entry> pending_;
  std::size_t pendingAt_ = 0;
  bool writing_ = false;
  bool closed_ = false;
  std::atomic<bool> wakePending_{false};
};

// One HTTP connection: requests one after the other, each answered before the next is read.
template <typename Stream>
class HttpSession : public std::enable_shared_from_this<HttpSession<Stream>> {
 public:
  HttpSession(WebServer::Impl& server, Stream&& stream, std::string peer)
      : server_(server), count_(server.connections_), stream_(std::move(stream)), peer_(std::move(peer)) {}

  void Start() {
    if constexpr (std::is_same_v<Stream, beast::ssl_stream<beast::tcp_stream>>) {
      beast::get_lowest_layer(stream_).expires_after(kIdleTimeout);
      stream_.async_handshake(ssl::stream_base::server, [self = this->shared_from_this()](beast::error_code error) {
        if (!error) self->Read();
      });
    } else {
      Read();
    }
  }

 private:
  void Read() {
    parser_.emplace();
    parser_->header_limit(kHeaderLimit);
    parser_->body_limit(kBodyLimit);
    beast::get_lowest_layer(stream_).expires_after(kIdleTimeout);
    http::async_read(stream_, buffer_, *parser_,
                     beast::bind_front_handler(&HttpSession::OnRead, this->shared_from_this()));
  }

  void OnRead(beast::error_code error, std::size_t) {
    if (error == http::error::end_of_stream || error == beast::error::timeout || error == net::error::eof ||
        error == net::error::connection_reset || error == net::error::operation_aborted)
      return Close();
    if (error) {
      const unsigned status = error == http::error::header_limit ? 431 : error == http::error::body_limit ? 413 : 400;
      Request bad;
      bad.version(11);
      Response response = server_.Reply(bad, status, "text/plain; charset=utf-8", "bad request\n");
      response.keep_alive(false);
      return Write(std::move(response));
    }
    Request request = parser_->release();
    if (websocket::is_upgrade(request)) return Upgrade(std::move(request));
    Write(server_.Answer(request, peer_));
  }

  void Upgrade(Request request) {
    const std::optional<WebTarget> target = ParseWebTarget(View(request.target()));
    const bool allowed = server_.auth_.Allows(View(request[http::field::cookie]), WebAuth::Clock::now());
    if (!target || target->path != "/live" || !allowed) {
      Response response = server_.Reply(request, allowed ? 404 : 401, "text/plain; charset=utf-8",
                                        allowed ? "no such socket\n" : "login needed\n");
      response.keep_alive(false);
      return Write(std::move(response));
    }
    const std::uint64_t since = target->Number("since").value_or(0);
    beast::get_lowest_layer(stream_).expires_never();
    std::make_shared<WebSocketSession<Stream>>(server_, std::move(stream_), since)->Start(std::move(request));
  }

  void Write(Response response) {
    auto held = std::make_shared<Response>(std::move(response));
    http::async_write(stream_, *held, [self = this->shared_from_this(), held](beast::error_code error, std::size_t) {
      if (error || !held->keep_alive()) return self->Close();
      self->Read();
    });
  }

  void Close() {
    beast::error_code ignored;
    if constexpr (std::is_same_v<Stream, beast::ssl_stream<beast::tcp_stream>>) {
      beast::get_lowest_layer(stream_).expires_after(std::chrono::seconds(5));
      stream_.async_shutdown([self = this->shared_from_this()](beast::error_code) {
        beast::error_code quiet;
        LowestSocket(self->stream_).shutdown(tcp::socket::shutdown_both, quiet);
      });
    } else {
      LowestSocket(stream_).shutdown(tcp::socket::shutdown_send, ignored);
    }
  }

  WebServer::Impl& server_;
  ConnectionCount count_;
  Stream stream_;
  std::string peer_;
  beast::flat_buffer buffer_;
  std::optional<http::request_parser<http::string_body>> parser_;
};

// The form body "password=..." of a login.
std::string FormValue(std::string_view body, std::string_view name) {
  const std::optional<WebTarget> form = ParseWebTarget("/?" + std::string(body));
  if (!form) return {};
  return std::string(form->Parameter(name).value_or(""));
}

}  // namespace

Response WebServer::Impl::Reply(const Request& request, unsigned status, std::string contentType, std::string body) {
  Response response{static_cast<http::status>(status), request.version()};
  response.set(http::field::server, "Quelwick");
  response.set(http::field::content_type, contentType);
  response.set("Content-Security-Policy", csp_);
  response.set("X-Content-Type-Options", "nosniff");
  response.set("Referrer-Policy", "no-referrer");
  response.set(http::field::cache_control, "no-store");
  response.keep_alive(request.keep_alive());
  response.body() = std::move(body);
  response.prepare_payload();
  return response;
}

Response WebServer::Impl::Answer(const Request& request, const std::string& peer) {
  const std::optional<WebTarget> target = ParseWebTarget(View(request.target()));
  if (!target) return Reply(request, 400, "text/plain; charset=utf-8", "bad request target\n");
  const auto now = WebAuth::Clock::now();
  if (target->path == "/login" && request.method() == http::verb::post) {
    std::string token;
    switch (auth_.TryLogin(peer, FormValue(request.body(), "password"), now, token)) {
      case WebAuth::Login::Ok: {
        Response response = Reply(request, 303, "text/plain; charset=utf-8", "");
        response.set(http::field::location, "/");
        response.set(http::field::set_cookie, WebAuth::SessionCookie(token, Secure()));
        return response;
      }
      case WebAuth::Login::TooMany:
        return Reply(request, 429, "text/plain; charset=utf-8", "too many failed logins: wait a minute\n");
      case WebAuth::Login::Wrong: {
        Response response = Reply(request, 303, "text/plain; charset=utf-8", "");
        response.set(http::field::location, "/login?failed=1");
        return response;
      }
    }
  }
  if (request.method() != http::verb::get && request.method() != http::verb::head) {
    Response response = Reply(request, 405, "text/plain; charset=utf-8", "only GET\n");
    response.set(http::field::allow, "GET, HEAD");
    return response;
  }
  const bool open = target->path == "/login" || target->path.starts_with("/assets/");
  if (!open && !auth_.Allows(View(request[http::field::cookie]), now)) {
    if (target->path.starts_with("/api/")) return Reply(request, 401, "text/plain; charset=utf-8", "login needed\n");
    Response response = Reply(request, 303, "text/plain; charset=utf-8", "");
    response.set(http::field::location, "/login");
    return response;
  }
  WebReply reply = content_.Serve(*target);
  Response response = Reply(request, reply.status, std::move(reply.contentType), std::move(reply.body));
  for (auto& [name, value] : reply.headers) response.set(name, value);
  if (request.method() == http::verb::head) {
    const auto length = response.body().size();
    response.body().clear();
    response.content_length(length);
  }
  return response;
}

void WebServer::Impl::Accept() {
  acceptor_->async_accept(net::make_strand(io_), [this](beast::error_code error, tcp::socket socket) {
    if (error == net::error::operation_aborted) return;
    if (!error) {
      if (connections_.load() >= options_.maxConnections) {
        beast::error_code ignored;
        socket.close(ignored);
      } else {
        beast::error_code ignored;
        const auto remote = socket.remote_endpoint(ignored);
        std::string peer = remote.address().to_string();
        if (tls_) {
          std::make_shared<HttpSession<beast::ssl_stream<beast::tcp_stream>>>(
              *this, beast::ssl_stream<beast::tcp_stream>(beast::tcp_stream(std::move(socket)), *tls_), std::move(peer))
              ->Start();
        } else {
          std::make_shared<HttpSession<beast::tcp_stream>>(*this, beast::tcp_stream(std::move(socket)), std::move(peer))
              ->Start();
        }
      }
    }
    Accept();
  });
}

WebServer::WebServer(WebContent& content, LiveRing& ring, WebAuth& auth)
    : impl_(std::make_unique<Impl>(content, ring, auth)) {}

WebServer::~WebServer() { Stop(); }

bool WebServer::Start(const WebServerOptions& options, std::string& error) {
  Impl& s = *impl_;
  s.options_ = options;
  s.csp_ = ContentSecurityPolicy(options.tileHost);
  beast::error_code code;
  const net::ip::address address = net::ip::make_address(options.address, code);
  if (code) {
    error = "--http: '" + options.address + "' is no IP address";
    return false;
  }
  if (!options.tlsCertificate.empty() || !options.tlsKey.empty()) {
    if (options.tlsCertificate.empty() || options.tlsKey.empty()) {
      error = "TLS needs both a certificate and a key file";
      return false;
    }
    s.tls_.emplace(ssl::context::tls_server);
    s.tls_->set_options(ssl::context::default_workarounds | ssl::context::no_sslv2 | ssl::context::no_sslv3 |
                        ssl::context::no_tlsv1 | ssl::context::no_tlsv1_1);
    s.tls_->use_certificate_chain_file(options.tlsCertificate, code);
    if (!code) s.tls_->use_private_key_file(options.tlsKey, ssl::context::pem, code);
    if (code) {
      error = "cannot use the TLS certificate " + options.tlsCertificate + " and key " + options.tlsKey + ": " +
              code.message();
      s.tls_.reset();
      return false;
    }
  }
  const tcp::endpoint endpoint(address, options.port);
  s.acceptor_.emplace(net::make_strand(s.io_));
  s.acceptor_->open(endpoint.protocol(), code);
  if (!code) s.acceptor_->set_option(net::socket_base::reuse_address(true), code);
  if (!code) s.acceptor_->bind(endpoint, code);
  if (!code) s.acceptor_->listen(net::socket_base::max_listen_connections, code);
  if (code) {
    error = "cannot listen on " + options.address + ":" + std::to_string(options.port) + ": " + code.message();
    s.acceptor_.reset();
    return false;
  }
  s.port_ = s.acceptor_->local_endpoint().port();
  s.ring_.SetListener([&s] { s.WakeAll(); });
  s.Accept();
  for (int i = 0; i < std::max(options.threads, 1); ++i) s.threads_.emplace_back([&s] { s.io_.run(); });
  return true;
}

void WebServer::Stop() {
  Impl& s = *impl_;
  if (s.threads_.empty()) return;
  s.ring_.SetListener(nullptr);
  s.io_.stop();
  for (std::thread& thread : s.threads_) thread.join();
  s.threads_.clear();
  s.acceptor_.reset();
}

std::uint16_t WebServer::Port() const { return impl_->port_; }

std::string WebServer::Url() const {
  const Impl& s = *impl_;
  std::string host = s.options_.address;
  if (host.find(':') != std::string::npos) host = "[" + host + "]";
  return std::string(s.tls_ ? "https://" : "http://") + host + ":" + std::to_string(s.port_) + "/";
}

std::size_t WebServer::Connections() const { return impl_->connections_.load(); }

}  // namespace qw

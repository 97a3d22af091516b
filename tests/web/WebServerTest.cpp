// The web view's server on loopback, with a client of the tests' own (Boost.Beast): what
// every answer carries, bad requests, the live socket with its resume and its missed
// messages, the login, TLS.

#include "web/WebServer.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>

#include <cstdlib>
#include <string>

#include "testsupport/TempDir.h"

namespace qw {
namespace {

namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
namespace net = boost::asio;
using tcp = net::ip::tcp;

class EchoContent : public WebContent {
 public:
  WebReply Serve(const WebTarget& target) override {
    WebReply reply;
    if (target.path == "/missing") {
      reply.status = 404;
      reply.body = "none";
      return reply;
    }
    reply.contentType = "text/plain; charset=utf-8";
    reply.body = "path " + target.path;
    return reply;
  }
};

struct Answer {
  unsigned status = 0;
  std::string body;
  http::response<http::string_body> response;
};

// One request on a connection of its own.
Answer Ask(std::uint16_t port, http::verb verb, const std::string& target, const std::string& cookie = "",
           const std::string& body = "", const std::string& extraHeader = "") {
  net::io_context io;
  tcp::resolver resolver(io);
  beast::tcp_stream stream(io);
  stream.connect(tcp::endpoint(net::ip::make_address("127.0.0.1"), port));
  http::request<http::string_body> request{verb, target, 11};
  request.set(http::field::host, "127.0.0.1");
  if (!cookie.empty()) request.set(http::field::cookie, cookie);
  if (!extraHeader.empty()) request.set("X-Big", extraHeader);
  if (!body.empty()) {
    request.set(http::field::content_type, "application/x-www-form-urlencoded");
    request.body() = body;
    request.prepare_payload();
  }
  http::write(stream, request);
  beast::flat_buffer buffer;
  Answer answer;
  http::response_parser<http::string_body> parser;
  parser.skip(verb == http::verb::head);  // a HEAD answer has a length but no body
  http::read(stream, buffer, parser);
  answer.response = parser.release();
  answer.status = answer.response.result_int();
  answer.body = answer.response.body();
  return answer;
}

class WebServerTest : public ::testing::Test {
 protected:
  void Start(WebServerOptions options = {}) {
    options.port = 0;
    std::string error;
    ASSERT_TRUE(server.Start(options, error)) << error;
  }
  EchoContent content;
  LiveRing ring{4};
  WebAuth auth;
  WebServer server{content, ring, auth};
};

TEST_F(WebServerTest, AnswersWithThePolicyOnEveryAnswer) {
  WebServerOptions options;
  options.tileHost = "https://tiles.example.org";
  Start(options);
  const Answer ok = Ask(server.Port(), http::verb::get, "/stations?x=1");
  EXPECT_EQ(ok.status, 200u);
  EXPECT_EQ(ok.body, "path /stations");
  const std::string csp(ok.response["Content-Security-Policy"]);
  EXPECT_TRUE(csp.starts_with("default-src 'self'; img-src 'self' https://tiles.example.org")) << csp;
  EXPECT_EQ(std::string(ok.response["X-Content-Type-Options"]), "nosniff");
  EXPECT_EQ(Ask(server.Port(), http::verb::get, "/missing").status, 404u);
  const Answer head = Ask(server.Port(), http::verb::head, "/stations");
  EXPECT_EQ(head.status, 200u);
  EXPECT_EQ(head.body, "");
  EXPECT_EQ(std::string(head.response[http::field::content_length]), "14");
}

TEST_F(WebServerTest, BadRequestsGetTheirStatus) {
  Start();
  EXPECT_EQ(Ask(server.Port(), http::verb::get, "/a/../b").status, 400u);
  EXPECT_EQ(Ask(server.Port(), http::verb::post, "/stations", "", "x=1").status, 405u);
  EXPECT_EQ(Ask(server.Port(), http::verb::get, "/x", "", "", std::string(9000, 'a')).status, 431u);
  EXPECT_EQ(Ask(server.Port(), http::verb::put, "/x", "", std::string(20000, 'a')).status, 413u);
  // Garbage instead of HTTP: 400, and the server goes on.
  {
    net::io_context io;
    tcp::socket socket(io);
    socket.connect(tcp::endpoint(net::ip::make_address("127.0.0.1"), server.Port()));
    net::write(socket, net::buffer(std::string("\x01\x02 not http\r\n\r\n")));
    beast::flat_buffer buffer;
    http::response<http::string_body> response;
    http::read(socket, buffer, response);
    EXPECT_EQ(response.result_int(), 400u);
  }
  EXPECT_EQ(Ask(server.Port(), http::verb::get, "/ok").status, 200u);
}

class LiveClient {
 public:
  LiveClient(std::uint16_t port, const std::string& target, const std::string& cookie = "") : ws_(io_) {
    ws_.next_layer().connect(tcp::endpoint(net::ip::make_address("127.0.0.1"), port));
    ws_.set_option(websocket::stream_base::decorator([cookie](websocket::request_type& request) {
      if (!cookie.empty()) request.set(http::field::cookie, cookie);
    }));
    ws_.handshake("127.0.0.1", target, error_);
    // A message that never comes fails the test instead of hanging it.
    timeval wait{10, 0};
    ::setsockopt(ws_.next_layer().native_handle(), SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof(wait));
  }
  bool Open() const { return !error_; }
  std::string Next() {
    beast::flat_buffer buffer;
    ws_.read(buffer);
    return beast::buffers_to_string(buffer.data());
  }

 private:
  net::io_context io_;
  websocket::stream<tcp::socket> ws_;
  beast::error_code error_;
};

TEST_F(WebServerTest, TheLiveSocketGoesOnFromItsPositionAndSaysWhatItMissed) {
  Start();
  ring.Append("m1");
  LiveClient now(server.Port(), "/live");
  ASSERT_TRUE(now.Open());
  // From now on: m1 came before the socket.
  ring.Append("m2");
  EXPECT_EQ(now.Next(), "m2");
  // A browser that comes back at 1 gets everything the ring holds from there.
  LiveClient back(server.Port(), "/live?since=1");
  ASSERT_TRUE(back.Open());
  EXPECT_EQ(back.Next(), "m1");
  EXPECT_EQ(back.Next(), "m2");
  for (const char* m : {"m3", "m4", "m5", "m6"}) ring.Append(m);
  // The ring holds four: one who asks from 1 is told that two are gone.
  LiveClient late(server.Port(), "/live?since=1");
  ASSERT_TRUE(late.Open());
  EXPECT_EQ(late.Next(), "{\"missed\":2,\"next\":3}");
  EXPECT_EQ(late.Next(), "m3");
  EXPECT_EQ(now.Next(), "m3");
  // Nothing but /live is a socket.
  EXPECT_FALSE(LiveClient(server.Port(), "/other").Open());
}

TEST_F(WebServerTest, AServerWithAPasswordAsksForItOnceAndLimitsFailures) {
  auth.SetPassword("s3cret");
  Start();
  const Answer page = Ask(server.Port(), http::verb::get, "/stations");
  EXPECT_EQ(page.status, 303u);
  EXPECT_EQ(std::string(page.response[http::field::location]), "/login");
  EXPECT_EQ(Ask(server.Port(), http::verb::get, "/api/frames").status, 401u);
  EXPECT_FALSE(LiveClient(server.Port(), "/live").Open());
  EXPECT_EQ(Ask(server.Port(), http::verb::get, "/login").status, 200u);

  const Answer wrong = Ask(server.Port(), http::verb::post, "/login", "", "password=guess");
  EXPECT_EQ(std::string(wrong.response[http::field::location]), "/login?failed=1");
  EXPECT_TRUE(wrong.response[http::field::set_cookie].empty());
  const Answer right = Ask(server.Port(), http::verb::post, "/login", "", "password=s3cret");
  ASSERT_EQ(right.status, 303u);
  const std::string cookie(right.response[http::field::set_cookie]);
  EXPECT_NE(cookie.find("HttpOnly"), std::string::npos) << cookie;
  EXPECT_NE(cookie.find("SameSite=Strict"), std::string::npos) << cookie;
  EXPECT_EQ(cookie.find("Secure"), std::string::npos) << "no TLS, no Secure: " << cookie;
  const std::string session = cookie.substr(0, cookie.find(';'));
  EXPECT_EQ(Ask(server.Port(), http::verb::get, "/stations", session).status, 200u);
  EXPECT_EQ(Ask(server.Port(), http::verb::get, "/stations", "qw_session=forged").status, 303u);
  EXPECT_TRUE(LiveClient(server.Port(), "/live", session).Open());

  // Four more wrong guesses make five in the minute: the sixth attempt is refused, even
  // with the right password.
  for (int i = 0; i < 4; ++i) Ask(server.Port(), http::verb::post, "/login", "", "password=guess");
  EXPECT_EQ(Ask(server.Port(), http::verb::post, "/login", "", "password=s3cret").status, 429u);
}

TEST_F(WebServerTest, ServesOverTlsWithACertificateAndKey) {
  test::TempDir dir;
  const std::string make = "openssl req -x509 -newkey rsa:2048 -nodes -subj /CN=127.0.0.1 -days 1 -keyout " +
                           (dir / "key.pem") + " -out " + (dir / "cert.pem") + " >/dev/null 2>&1";
  ASSERT_EQ(std::system(make.c_str()), 0);
  WebServerOptions options;
  options.tlsCertificate = dir / "cert.pem";
  options.tlsKey = dir / "key.pem";
  Start(options);
  EXPECT_TRUE(server.Url().starts_with("https://127.0.0.1:")) << server.Url();
  net::io_context io;
  net::ssl::context tls(net::ssl::context::tls_client);
  beast::ssl_stream<beast::tcp_stream> stream(io, tls);
  beast::get_lowest_layer(stream).connect(tcp::endpoint(net::ip::make_address("127.0.0.1"), server.Port()));
  stream.handshake(net::ssl::stream_base::client);
  http::request<http::string_body> request{http::verb::get, "/x", 11};
  request.set(http::field::host, "127.0.0.1");
  http::write(stream, request);
  beast::flat_buffer buffer;
  http::response<http::string_body> response;
  http::read(stream, buffer, response);
  EXPECT_EQ(response.result_int(), 200u);
  EXPECT_EQ(response.body(), "path /x");
  // A bad key is refused at the start.
  WebServer other{content, ring, auth};
  options.tlsKey = dir / "cert.pem";
  std::string error;
  EXPECT_FALSE(other.Start(options, error));
  EXPECT_NE(error.find("cannot use the TLS certificate"), std::string::npos) << error;
}

TEST(WebPasswordTest, ComesFromAFileOnlyItsOwnerReadsOrTheEnvironment) {
  test::TempDir dir;
  std::string password, error;
  ASSERT_TRUE(test::WriteFileBytes(dir / "pw", "s3cret\n"));
  ASSERT_EQ(::chmod((dir / "pw").c_str(), 0644), 0);
  EXPECT_FALSE(LoadWebPassword(dir / "pw", password, error));
  EXPECT_NE(error.find("chmod 600"), std::string::npos) << error;
  ASSERT_EQ(::chmod((dir / "pw").c_str(), 0600), 0);
  ASSERT_TRUE(LoadWebPassword(dir / "pw", password, error)) << error;
  EXPECT_EQ(password, "s3cret");
  EXPECT_FALSE(LoadWebPassword(dir / "none", password, error));
  ::setenv("QUELWICK_HTTP_PASSWORD", "fromenv", 1);
  ASSERT_TRUE(LoadWebPassword("", password, error));
  EXPECT_EQ(password, "fromenv");
  ::unsetenv("QUELWICK_HTTP_PASSWORD");
}

}  // namespace
}  // namespace qw

#include "testsupport/MosquittoBroker.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fstream>

namespace qw::test {
namespace {

constexpr const char* kBroker = "/usr/sbin/mosquitto";

int FreeLoopbackPort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = 0;
  socklen_t length = sizeof address;
  int port = 0;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
    port = ntohs(address.sin_port);
  ::close(fd);
  return port;
}

bool Accepts(int port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  ::close(fd);
  return ok;
}

}  // namespace

bool MosquittoInstalled() { return ::access(kBroker, X_OK) == 0; }

MosquittoBroker::MosquittoBroker() : port_(FreeLoopbackPort()) {
  std::ofstream config(dir_ / "mosquitto.conf");
  config << "listener " << port_ << " 127.0.0.1\n"
         << "allow_anonymous true\n"
         << "persistence false\n"
         << "log_dest stderr\n";
}

MosquittoBroker::~MosquittoBroker() { Stop(); }

bool MosquittoBroker::Start() {
  Stop();
  ProcessSpec spec;
  spec.argv = {kBroker, "-c", dir_ / "mosquitto.conf"};
  spec.cwd = dir_.Path();
  process_ = std::make_unique<BackgroundProcess>(spec);
  return WaitFor([&] { return Accepts(port_) || !process_->Running(); }, std::chrono::seconds(20)) &&
         process_->Running();
}

void MosquittoBroker::Stop() {
  if (process_) process_->Stop();
  process_.reset();
}

std::string MosquittoBroker::Address() const { return "127.0.0.1:" + std::to_string(port_); }

}  // namespace qw::test

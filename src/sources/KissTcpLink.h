#pragma once
// The `kiss-tcp:HOST:PORT` link: a TCP connection to a KISS TNC or soundmodem
// (Direwolf serves KISS on port 8001).
//
// The host name is looked up at the first Open, on the thread that opens the source
// before the monitor starts; reconnects use the addresses found then, so that the
// reader thread never waits for a name server (a stop must not wait for one either).
// Connecting never blocks: it waits at most kConnectTimeoutMs per address, and a stop
// ends the wait. Keep-alive probes find a TNC host that vanished without closing the
// connection (after about a minute and a half of silence) so the source can reconnect.

#include <sys/socket.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Syscalls.h"
#include "sources/DescriptorLink.h"

namespace qw {

struct KissTcpAddress {
  std::string host;  // a name, an IPv4 address, or an IPv6 address without brackets
  std::uint16_t port = 0;
};

// Reads "HOST:PORT" or "[IPV6]:PORT" (port 1..65535); false with the reason in `error`.
bool ParseKissTcpAddress(std::string_view text, KissTcpAddress& address, std::string& error);

class KissTcpLink : public DescriptorLink {
 public:
  static constexpr int kConnectTimeoutMs = 10000;

  explicit KissTcpLink(KissTcpAddress address, Syscalls& calls = SystemCalls());

  bool Open(const KissWakeup& wakeup, std::string& error) override;
  std::string Name() const override;

 private:
  struct Endpoint {
    sockaddr_storage address{};
    socklen_t length = 0;
    int family = 0;
  };
  bool Resolve(std::string& error);
  int Connect(const Endpoint& endpoint, const KissWakeup& wakeup, std::string& error);

  KissTcpAddress address_;
  std::vector<Endpoint> endpoints_;
};

}  // namespace qw

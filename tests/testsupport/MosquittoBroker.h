#pragma once
// A real MQTT broker for tests: Debian's mosquitto, started by the test itself on a free
// loopback port with a configuration of its own (bound to 127.0.0.1, anonymous clients,
// no persistence), in a temporary directory. Stop and Start again keep the port, so a
// test can take the broker away under running clients and bring it back.

#include <memory>
#include <string>

#include "testsupport/Process.h"
#include "testsupport/TempDir.h"

namespace qw::test {

class MosquittoBroker {
 public:
  MosquittoBroker();
  ~MosquittoBroker();

  // Starts the broker and waits until it takes connections; false when it does not.
  bool Start();
  void Stop();
  int Port() const { return port_; }
  // "127.0.0.1:PORT"
  std::string Address() const;

 private:
  TempDir dir_;
  int port_ = 0;
  std::unique_ptr<BackgroundProcess> process_;
};

// True when the mosquitto broker is installed (scripts/install-deps.sh installs it).
bool MosquittoInstalled();

}  // namespace qw::test

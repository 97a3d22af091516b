#pragma once
// A real PostgreSQL server for tests: Debian's postgresql, its own data directory in a
// temporary folder (initdb, as the postgres user through runuser when the test runs as
// root, since initdb refuses root), on a free loopback port, trust authentication for
// local test connections only, without fsync. Started once per test program (Shared())
// and stopped at its end; each test takes a fresh database of its own.

#include <string>

#include "testsupport/TempDir.h"

namespace qw::test {

class PostgresServer {
 public:
  // The program's server, started on the first call; null when it cannot be started
  // (the reason in `why`).
  static PostgresServer* Shared(std::string& why);

  ~PostgresServer();
  int Port() const { return port_; }
  // A new empty database; its connection string (postgresql://postgres@127.0.0.1:PORT/NAME).
  std::string NewDatabase(std::string& error);

 private:
  PostgresServer() = default;
  bool Start(std::string& why);
  void Stop();

  TempDir dir_;
  std::string bin_;
  int port_ = 0;
  int databases_ = 0;
  bool running_ = false;
};

// True when the server's programs are installed (scripts/install-deps.sh installs them).
bool PostgresInstalled();

}  // namespace qw::test

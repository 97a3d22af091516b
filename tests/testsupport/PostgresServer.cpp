#include "testsupport/PostgresServer.h"

#include <arpa/inet.h>
#include <glob.h>
#include <libpq-fe.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>

#include "testsupport/Process.h"

namespace qw::test {
namespace {

// The newest installed server's programs.
std::string ServerBinDir() {
  glob_t found{};
  std::string dir;
  if (::glob("/usr/lib/postgresql/*/bin/initdb", 0, nullptr, &found) == 0 && found.gl_pathc > 0) {
    dir = found.gl_pathv[found.gl_pathc - 1];
    dir.resize(dir.size() - std::string("/initdb").size());
  }
  ::globfree(&found);
  return dir;
}

int FreeLoopbackPort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  int port = 0;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
    port = ntohs(address.sin_port);
  ::close(fd);
  return port;
}

// The server's programs run as the postgres user when the test runs as root.
std::vector<std::string> AsServerUser(std::vector<std::string> argv) {
  if (::geteuid() != 0) return argv;
  argv.insert(argv.begin(), {"runuser", "-u", "postgres", "--"});
  return argv;
}

std::unique_ptr<PostgresServer> shared;

}  // namespace

bool PostgresInstalled() { return !ServerBinDir().empty(); }

PostgresServer* PostgresServer::Shared(std::string& why) {
  static bool tried = false;
  static std::string failure;
  if (!tried) {
    tried = true;
    shared.reset(new PostgresServer());
    if (!shared->Start(failure)) shared.reset();
  }
  why = failure;
  return shared.get();
}

PostgresServer::~PostgresServer() { Stop(); }

bool PostgresServer::Start(std::string& why) {
  bin_ = ServerBinDir();
  if (bin_.empty()) {
    why = "PostgreSQL is not installed (scripts/install-deps.sh installs it)";
    return false;
  }
  if (::geteuid() == 0) {
    const passwd* user = ::getpwnam("postgres");
    if (user == nullptr || ::chown(dir_.Path().c_str(), user->pw_uid, user->pw_gid) != 0) {
      why = "no postgres user to run the server as";
      return false;
    }
  }
  port_ = FreeLoopbackPort();
  const std::string data = dir_ / "data";
  ProcessResult made = RunProcess({AsServerUser({bin_ + "/initdb", "-D", data, "-A", "trust", "-U", "postgres", "-E",
                                                 "UTF8", "--locale=C", "--no-sync"}),
                                   dir_.Path()},
                                  std::chrono::seconds(120));
  if (made.exitCode != 0) {
    why = "initdb failed: " + made.errors + made.output;
    return false;
  }
  const std::string options = "-p " + std::to_string(port_) + " -k " + dir_.Path() +
                              " -c listen_addresses=127.0.0.1 -c fsync=off -c full_page_writes=off"
                              " -c synchronous_commit=off";
  ProcessResult started = RunProcess({AsServerUser({bin_ + "/pg_ctl", "-D", data, "-l", dir_ / "server.log", "-w", "-t",
                                                    "120", "-o", options, "start"}),
                                      dir_.Path()},
                                     std::chrono::seconds(150));
  if (started.exitCode != 0) {
    why = "the server did not start: " + started.errors + started.output + ReadFileBytes(dir_ / "server.log");
    return false;
  }
  running_ = true;
  return true;
}

void PostgresServer::Stop() {
  if (!running_) return;
  RunProcess({AsServerUser({bin_ + "/pg_ctl", "-D", dir_ / "data", "-m", "fast", "-w", "stop"}), dir_.Path()},
             std::chrono::seconds(60));
  running_ = false;
}

std::string PostgresServer::NewDatabase(std::string& error) {
  const std::string name = "quelwick_test_" + std::to_string(++databases_);
  const std::string admin = "postgresql://postgres@127.0.0.1:" + std::to_string(port_) + "/postgres";
  PGconn* conn = PQconnectdb(admin.c_str());
  if (PQstatus(conn) != CONNECTION_OK) {
    error = PQerrorMessage(conn);
    PQfinish(conn);
    return {};
  }
  PGresult* result = PQexec(conn, ("CREATE DATABASE " + name).c_str());
  const bool ok = PQresultStatus(result) == PGRES_COMMAND_OK;
  if (!ok) error = PQresultErrorMessage(result);
  PQclear(result);
  PQfinish(conn);
  if (!ok) return {};
  return "postgresql://postgres@127.0.0.1:" + std::to_string(port_) + "/" + name;
}

}  // namespace qw::test

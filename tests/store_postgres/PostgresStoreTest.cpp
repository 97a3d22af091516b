// The store's contract against a real PostgreSQL server, started once for this program.

#include <gtest/gtest.h>

#include <sstream>

#include "store/PostgresStore.h"
#include "store/StoreContract.h"
#include "testsupport/PostgresServer.h"
#include "testsupport/Process.h"
#include "testsupport/TempDir.h"

namespace qw::test {
namespace {

class PostgresTarget : public StoreTarget {
 public:
  std::string Name() const override { return "postgres"; }
  void Fresh() override {
    std::string why;
    PostgresServer* server = PostgresServer::Shared(why);
    ASSERT_NE(server, nullptr) << why;
    conninfo_ = server->NewDatabase(why);
    ASSERT_FALSE(conninfo_.empty()) << why;
  }
  std::unique_ptr<StoreDatabase> Open(bool write, std::string& error, const StoreSchema& schema) override {
    return PostgresStore::Open(conninfo_, write ? PostgresStore::Mode::Write : PostgresStore::Mode::Read, error,
                               schema);
  }

 private:
  std::string conninfo_;
};

INSTANTIATE_TEST_SUITE_P(Postgres, StoreContract,
                         ::testing::Values(StoreTargetFactory([] { return std::make_unique<PostgresTarget>(); })));

// Through the programs: a capture in with --db postgresql://..., quelwick query out, the
// same objects as --json-out wrote.
TEST(PostgresStore, TheMonitorStoresACaptureAndTheQueryGivesItBack) {
  std::string why;
  PostgresServer* server = PostgresServer::Shared(why);
  ASSERT_NE(server, nullptr) << why;
  const std::string db = server->NewDatabase(why);
  ASSERT_FALSE(db.empty()) << why;
  TempDir work;
  ASSERT_TRUE(WriteFileBytes(work / "Moni.Ini", "Beep=false\r\n"));
  const std::string quelwick = BinDir() + "/quelwick";
  ASSERT_EQ(
      RunProcess({{quelwick, "--source", "demo", "--once", "--rate", "0", "--pcap-out", "demo.pcap"}, work.Path()})
          .exitCode,
      0);
  ProcessResult run = RunProcess(
      {{quelwick, "--source", "pcap:demo.pcap", "--rate", "0", "--json-out", "out.jsonl", "--db", db}, work.Path()});
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_EQ(run.output.find(" Datenbank "), std::string::npos) << run.output;
  std::string expected;
  std::istringstream lines(ReadFileBytes(work / "out.jsonl"));
  for (std::string line; std::getline(lines, line);)
    if (line.starts_with("{\"type\":\"frame\"")) expected += line + "\n";
  ASSERT_GT(expected.size(), 1000u);
  ProcessResult query = RunProcess({{quelwick, "query", "--db", db, "--format", "json"}, work.Path()});
  ASSERT_EQ(query.exitCode, 0) << query.errors;
  EXPECT_EQ(query.output, expected);
  ProcessResult stations = RunProcess({{quelwick, "query", "--db", db, "--stations"}, work.Path()});
  EXPECT_NE(stations.output.find("\nDK5ZB "), std::string::npos) << stations.output;
}

TEST(PostgresStore, APasswordInTheAddressIsRefusedAndNeverShown) {
  std::string error;
  EXPECT_FALSE(PostgresStore::Open("postgresql://user:geheim@127.0.0.1:1/x", PostgresStore::Mode::Write, error));
  EXPECT_NE(error.find("pgpass"), std::string::npos) << error;
  EXPECT_EQ(error.find("geheim"), std::string::npos) << error;
}

TEST(PostgresStore, AServerThatIsNotThereIsToldWithoutWaitingLong) {
  std::string error;
  EXPECT_FALSE(PostgresStore::Open("postgresql://127.0.0.1:1/x?connect_timeout=5", PostgresStore::Mode::Write, error));
  EXPECT_NE(error.find("cannot connect"), std::string::npos) << error;
}

}  // namespace
}  // namespace qw::test

// The store's contract against a real PostgreSQL server, started once for this program.

#include <gtest/gtest.h>

#include "store/PostgresStore.h"
#include "store/StoreContract.h"
#include "testsupport/PostgresServer.h"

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

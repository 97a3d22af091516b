#pragma once
// The store's contract: the tests every database form passes (StoreContractTest.cpp),
// instantiated for SQLite (SqliteStoreTest.cpp) and for PostgreSQL (tests/store_postgres).

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "store/StoreTestFrames.h"

namespace qw::test {

using StoreTargetFactory = std::function<std::unique_ptr<StoreTarget>()>;

class StoreContract : public ::testing::TestWithParam<StoreTargetFactory> {
 protected:
  void SetUp() override {
    target_ = GetParam()();
    ASSERT_TRUE(target_);
    target_->Fresh();
  }
  std::unique_ptr<StoreTarget> target_;
};

}  // namespace qw::test

#pragma once
// The store's schema and its history: step n makes a database of version n from one of
// version n - 1, so a new database is made by every step from 1 on, and an older one is
// brought up to date on open, in one transaction, without losing anything. The version
// is SQLite's `PRAGMA user_version` and the `quelwick_schema` table on PostgreSQL.
// A database of a newer version than the program knows is refused, never written.
//
// The README's "Store" section documents the tables; a change adds a step here and a
// line there.

#include <string_view>
#include <vector>

namespace qw {

struct SchemaStep {
  int version = 0;                       // the version this step makes
  std::vector<std::string_view> sqlite;  // its statements, per database
  std::vector<std::string_view> postgres;
};

struct StoreSchema {
  std::vector<SchemaStep> steps;  // in order, step i making version i + 1
  int Version() const { return static_cast<int>(steps.size()); }
};

// The schema this program writes.
const StoreSchema& CurrentStoreSchema();

}  // namespace qw

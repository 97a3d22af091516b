#include "store/StoreOpen.h"

#include "store/PostgresStore.h"
#include "store/SqliteStore.h"
#include "store/StoreSchema.h"

namespace qw {

std::unique_ptr<StoreDatabase> OpenStore(const std::string& name, StoreAccess access, std::string& error, bool* busy) {
  if (busy != nullptr) *busy = false;
  if (name.empty()) {
    error = "no database named";
    return nullptr;
  }
  if (PostgresStore::IsConnectionString(name))
    return PostgresStore::Open(
        name, access == StoreAccess::Write ? PostgresStore::Mode::Write : PostgresStore::Mode::Read, error);
  return SqliteStore::Open(name, access == StoreAccess::Write ? SqliteStore::Mode::Write : SqliteStore::Mode::Read,
                           error, CurrentStoreSchema(), busy);
}

}  // namespace qw

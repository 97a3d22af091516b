#pragma once
// Opens the store a --db argument (or the Store setting) names: a PostgreSQL connection
// (postgresql://HOST[:PORT]/NAME, postgres://...), or else an SQLite file.

#include <memory>
#include <string>

#include "store/StoreDatabase.h"

namespace qw {

enum class StoreAccess { Write, Read };

// Null with a message for the user in `error`.
// `busy` (when given) tells whether another program's lock was in the way.
std::unique_ptr<StoreDatabase> OpenStore(const std::string& name, StoreAccess access, std::string& error,
                                         bool* busy = nullptr);

}  // namespace qw

#pragma once
// The migration procedure both backends share; each backend supplies how one
// transaction runs (and, on PostgreSQL, holds the lock that keeps servers
// starting together from racing).
#include <functional>
#include <vector>

#include "storage/database.h"

namespace tankora::storage {

// Runs its argument in one transaction; commits when it returns true.
using transaction_runner = std::function<void(const std::function<bool(session&)>&)>;

// Creates schema_migration if needed, then applies each migration of `list`
// not recorded there, each in its own transaction. A failure throws
// storage::error of the same kind, naming the migration and statement.
void apply_migrations(const std::vector<migration>& list, const transaction_runner& in_transaction);

}  // namespace tankora::storage

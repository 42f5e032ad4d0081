#pragma once
#include <memory>
#include <string>

#include "storage/database.h"

namespace tankora::storage {

// Opens the SQLite file at `path`, creating it and its folder when missing.
// Throws storage::error(other) when that fails.
std::unique_ptr<database> open_sqlite(const std::string& path, int pool_size);

}  // namespace tankora::storage

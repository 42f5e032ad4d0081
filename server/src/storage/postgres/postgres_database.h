#pragma once
#include <memory>
#include <string>

#include "storage/database.h"

namespace tankora::storage {

// Connects to the PostgreSQL server named by `url` ("postgresql://..."); throws
// storage::error(other), without the password, when it cannot.
std::unique_ptr<database> open_postgres(const std::string& url, int pool_size);

}  // namespace tankora::storage

#pragma once
// Attempt counters kept in the database, so that every server instance sharing
// one database counts together. Fixed windows: the first hit of a bucket opens a
// window of `window`; at most `limit` hits are allowed inside it.
#include <chrono>
#include <cstdint>
#include <optional>
#include <string_view>

#include "storage/database.h"

namespace tankora::identity {

struct rate_rule {
  std::int64_t limit;
  std::chrono::seconds window;
};

// Counts one hit on `bucket` in its own transaction (so that refused and failed
// attempts count too). Returns nullopt when the hit is allowed, else the time
// until the window closes.
std::optional<std::chrono::seconds> count_hit(storage::database& db, std::string_view bucket,
                                              rate_rule rule);

// Removes windows that closed before `older_than`.
void prune_rate_limits(storage::session& db, std::chrono::seconds older_than);

}  // namespace tankora::identity

/*
 * Counts attempts per named bucket in the rate_limit table, one row per bucket holding its window
 * start and hit count, so every server sharing the database counts together. count_hit creates the
 * row if needed, restarts or increments it, then reads it back, all in one transaction.
 * prune_rate_limits runs inside a caller's transaction.
 */
#include "identity/rate_limiter.h"

#include <string>

#include "util/time.h"

namespace tankora::identity {

std::optional<std::chrono::seconds> count_hit(storage::database& db, std::string_view bucket,
                                              rate_rule rule) {
  std::optional<std::chrono::seconds> refused;
  db.transact([&](storage::session& s) {
    // Cleared at the start so that, if the lambda runs more than once, only the last run's answer
    // is returned.
    refused.reset();
    auto now = util::now();
    auto now_text = util::format_instant(now);
    auto stale = util::format_instant(now - rule.window);
    std::string key(bucket);
    s.execute(
        "INSERT INTO rate_limit (bucket, window_start, hits) VALUES (?, ?, 0) "
        "ON CONFLICT (bucket) DO NOTHING",
        {key, now_text});
    // One UPDATE both restarts a closed window and counts the hit; it locks the
    // row, so concurrent hits from other servers are counted one after the other.
    s.execute(
        "UPDATE rate_limit SET "
        "hits = CASE WHEN window_start <= ? THEN 1 ELSE hits + 1 END, "
        "window_start = CASE WHEN window_start <= ? THEN ? ELSE window_start END "
        "WHERE bucket = ?",
        {stale, stale, now_text, key});
    auto r = s.query_one("SELECT window_start, hits FROM rate_limit WHERE bucket = ?", {key});
    // Refused only once hits exceed the limit: with limit 5, the fifth hit passes and the sixth is
    // refused.
    if (r && r->integer("hits") > rule.limit) {
      auto start = util::parse_instant(r->text("window_start")).value_or(now);
      // Rounded up so a short wait is never reported as zero: window start 10:00:00, a 60 s window
      // and now 10:00:59.4 give 1 s.
      refused = std::chrono::ceil<std::chrono::seconds>(start + rule.window - now);
    }
    return true;
  });
  return refused;
}

void prune_rate_limits(storage::session& db, std::chrono::seconds older_than) {
  db.execute("DELETE FROM rate_limit WHERE window_start < ?",
             {util::format_instant(util::now() - older_than)});
}

}  // namespace tankora::identity

/*
 * Applies migrations through a runner supplied by the backend. A first transaction creates
 * schema_migration. Each step then runs in its own transaction, which skips it if its version is
 * already recorded, and otherwise runs its statements in order and writes the version row, so a
 * step and its record commit or roll back together.
 */
#include "storage/migrator.h"

#include <string>

#include "storage/sql_text.h"
#include "util/time.h"

namespace tankora::storage {

void apply_migrations(const std::vector<migration>& list,
                      const transaction_runner& in_transaction) {
  in_transaction([](session& s) {
    s.execute(
        "CREATE TABLE IF NOT EXISTS schema_migration ("
        "version TEXT PRIMARY KEY, applied_at TEXT NOT NULL)");
    return true;
  });
  for (const auto& step : list) {
    std::vector<std::string> statements = split_statements(step.sql);
    in_transaction([&](session& s) {
      // Checked inside the transaction: on SQLite the write lock taken at BEGIN
      // is what keeps two servers from applying the same step.
      if (s.query_one("SELECT version FROM schema_migration WHERE version = ?", {step.version})) {
        return false;
      }
      for (std::size_t i = 0; i < statements.size(); ++i) {
        try {
          s.execute(statements[i]);
        } catch (const error& e) {
          // Rethrowing with the same kind keeps busy and connection_lost recognizable to the
          // runner. Numbering uses i + 1, so the first statement is "statement 1".
          throw error(e.kind(), "migration " + step.version + ", statement " +
                                    std::to_string(i + 1) + ": " + e.what());
        }
      }
      s.execute("INSERT INTO schema_migration (version, applied_at) VALUES (?, ?)",
                {step.version, util::format_instant(util::now())});
      return true;
    });
  }
}

}  // namespace tankora::storage

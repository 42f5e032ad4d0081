#pragma once
// One libpq connection. Used by one thread at a time (the pool sees to that).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "storage/database.h"

struct pg_conn;
struct pg_result;

namespace tankora::storage {

struct postgres_target {
  std::string url;                   // as configured
  std::string redacted;              // for messages
  std::vector<std::string> secrets;  // the password as written and as decoded

  // `message` with the secrets hidden.
  std::string scrubbed(std::string message) const;
};

class postgres_connection {
 public:
  // Connects; throws storage::error(other) with a message free of the password.
  explicit postgres_connection(const postgres_target& target);
  ~postgres_connection();
  postgres_connection(const postgres_connection&) = delete;
  postgres_connection& operator=(const postgres_connection&) = delete;

  // Runs one statement with "?" placeholders; stores the number of changed
  // rows in `changed` when given. Throws storage::error.
  rows run(std::string_view sql, const params& args = {}, std::int64_t* changed = nullptr);

  // Runs a statement without parameters and returns its command tag
  // ("COMMIT", or "ROLLBACK" when COMMIT found the transaction aborted).
  std::string command(const char* sql);

  // Reconnects when the server dropped this connection while it sat idle in
  // the pool; throws storage::error(connection_lost) when that fails.
  void ensure_alive();

  bool in_transaction() const;
  bool lost() const;

 private:
  [[noreturn]] void fail(const pg_result* result, std::string_view sql) const;

  const postgres_target& target_;
  pg_conn* conn_ = nullptr;
};

// A session that remembers the first statement failure, so that a transaction
// whose work swallowed an error is not reported as committed.
class postgres_session final : public session {
 public:
  explicit postgres_session(postgres_connection& connection) : connection_(connection) {}
  backend kind() const override { return backend::postgresql; }
  rows query(std::string_view sql, const params& args = {}) override;
  std::int64_t execute(std::string_view sql, const params& args = {}) override;

  const std::optional<error>& first_failure() const { return first_failure_; }

 private:
  template <class F>
  auto noting_failure(F&& run) -> decltype(run());

  postgres_connection& connection_;
  std::optional<error> first_failure_;
};

}  // namespace tankora::storage

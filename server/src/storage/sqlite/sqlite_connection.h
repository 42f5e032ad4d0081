#pragma once
// One SQLite connection with its prepared-statement cache. Used by one thread
// at a time (the pool sees to that).
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "storage/database.h"

struct sqlite3;
struct sqlite3_stmt;

namespace tankora::storage {

class sqlite_connection {
 public:
  // Opens (creating if needed) the file at `path` with the service's settings:
  // WAL journal, foreign keys enforced, synchronous=NORMAL, a busy timeout.
  explicit sqlite_connection(const std::string& path);
  ~sqlite_connection();
  sqlite_connection(const sqlite_connection&) = delete;
  sqlite_connection& operator=(const sqlite_connection&) = delete;

  // Runs one statement; stores the number of changed rows in `changed` when
  // given. Throws storage::error.
  rows run(std::string_view sql, const params& args = {}, std::int64_t* changed = nullptr);

  // True while a transaction is open on this connection.
  bool in_transaction() const;

 private:
  struct text_hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };

  sqlite3_stmt* prepared(std::string_view sql);
  [[noreturn]] void fail(int code, std::string_view sql) const;

  sqlite3* db_ = nullptr;
  std::unordered_map<std::string, sqlite3_stmt*, text_hash, std::equal_to<>> cache_;
};

class sqlite_session final : public session {
 public:
  explicit sqlite_session(sqlite_connection& connection) : connection_(connection) {}
  backend kind() const override { return backend::sqlite; }
  rows query(std::string_view sql, const params& args = {}) override {
    return connection_.run(sql, args);
  }
  std::int64_t execute(std::string_view sql, const params& args = {}) override {
    std::int64_t changed = 0;
    connection_.run(sql, args, &changed);
    return changed;
  }

 private:
  sqlite_connection& connection_;
};

}  // namespace tankora::storage

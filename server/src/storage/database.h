#pragma once
// The one narrow storage interface of the service. Both backends (SQLite and
// PostgreSQL) run the same SQL text: statements use "?" placeholders (the
// PostgreSQL backend numbers them), integers for booleans (0/1), TEXT for ids,
// instants (util::format_instant) and days, BIGINT for money (whole FCFA) and
// volumes (millilitres), TEXT holding JSON for free-form details.
//
// Threading: a database is shared by all request threads; each call borrows a
// connection from its pool for the duration of the call or transaction.
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

namespace tankora::storage {

enum class backend { sqlite, postgresql };

// What went wrong inside a driver, in our own terms.
enum class failure {
  unique_violation,       // a UNIQUE or PRIMARY KEY constraint
  foreign_key_violation,  // a REFERENCES constraint
  check_violation,        // a CHECK or NOT NULL constraint
  busy,                   // lock contention or serialization failure that outlived the retries
  connection_lost,        // the server went away
  other,
};

class error : public std::runtime_error {
 public:
  error(failure kind, const std::string& message) : std::runtime_error(message), kind_(kind) {}
  failure kind() const { return kind_; }

 private:
  failure kind_;
};

// A statement parameter. std::nullopt-valued optionals are bound as NULL.
using param = std::variant<std::nullptr_t, std::int64_t, double, std::string>;

template <class T>
param nullable(const std::optional<T>& v) {
  if (!v) return nullptr;
  if constexpr (std::is_integral_v<T>)
    return static_cast<std::int64_t>(*v);
  else
    return param{*v};
}

using params = std::vector<param>;

// One result row; values are kept as text as the drivers give them (NULL is nullopt).
class row {
 public:
  row(std::shared_ptr<const std::vector<std::string>> columns,
      std::vector<std::optional<std::string>> values)
      : columns_(std::move(columns)), values_(std::move(values)) {}

  std::size_t size() const { return values_.size(); }
  bool is_null(std::size_t i) const { return !values_.at(i).has_value(); }
  // Column by position or by name; throws std::out_of_range for an unknown name.
  const std::optional<std::string>& get(std::size_t i) const { return values_.at(i); }
  const std::optional<std::string>& get(std::string_view name) const;

  // Typed readers; NULL gives the fallback. Integers accept "12", "12.0" (PostgreSQL's
  // numeric sums) and SQLite's real-valued text.
  std::string text(std::string_view name, std::string fallback = {}) const;
  std::optional<std::string> optional_text(std::string_view name) const;
  std::int64_t integer(std::string_view name, std::int64_t fallback = 0) const;
  std::optional<std::int64_t> optional_integer(std::string_view name) const;
  double real(std::string_view name, double fallback = 0) const;
  bool boolean(std::string_view name) const { return integer(name) != 0; }

 private:
  std::shared_ptr<const std::vector<std::string>> columns_;
  std::vector<std::optional<std::string>> values_;
};

class rows {
 public:
  std::shared_ptr<const std::vector<std::string>> columns;
  std::vector<row> items;

  bool empty() const { return items.empty(); }
  std::size_t size() const { return items.size(); }
  const row& operator[](std::size_t i) const { return items.at(i); }
  auto begin() const { return items.begin(); }
  auto end() const { return items.end(); }
};

// A schema step. Every server/src/storage/migrations/NNNN_name.sql file is
// compiled into the program as one of these.
struct migration {
  std::string version;  // "0001_core": the file name without ".sql"
  std::string sql;      // statements separated by ";" at line ends
};

// The migrations compiled into the program, in version order.
const std::vector<migration>& migrations();

// A connection borrowed for one statement or one transaction.
class session {
 public:
  virtual ~session() = default;
  virtual backend kind() const = 0;
  // Runs one statement and returns its rows (empty for statements without any).
  virtual rows query(std::string_view sql, const params& args = {}) = 0;
  // Runs one statement and returns the number of rows it changed.
  virtual std::int64_t execute(std::string_view sql, const params& args = {}) = 0;

  // The first row, if any.
  std::optional<row> query_one(std::string_view sql, const params& args = {}) {
    auto r = query(sql, args);
    if (r.empty()) return std::nullopt;
    return r.items.front();
  }
};

class database {
 public:
  virtual ~database() = default;
  virtual backend kind() const = 0;

  // Runs `work` in one transaction on one connection. Commits when it returns
  // true; rolls back when it returns false or throws (the exception goes on).
  // Contention (SQLite busy, PostgreSQL serialization failure or deadlock) is
  // retried a few times by running `work` again, so `work` must not have effects
  // outside the transaction. Write transactions on SQLite take the write lock at
  // the start.
  virtual void transact(const std::function<bool(session&)>& work) = 0;

  // Runs `work` on one connection without a transaction (each statement commits
  // on its own); for reads.
  virtual void read(const std::function<void(session&)>& work) = 0;

  // Applies every migration not yet applied, in version order, each in its own
  // transaction; safe when several servers start at once on one PostgreSQL.
  // Applied versions are recorded in the table schema_migration(version,
  // applied_at). A failing migration throws storage::error naming its version
  // and leaves the ones before it applied.
  void migrate() { migrate(migrations()); }
  // The same for an explicit list, in the order given (tests bring their own).
  virtual void migrate(const std::vector<migration>& list) = 0;

  // Stops handing out connections and closes the idle ones.
  virtual void close() = 0;
};

// Opens "sqlite:PATH" (the folder is created; WAL mode) or "postgresql://..." /
// "postgres://...". Throws storage::error(other) with a message naming the URL
// form on anything else or when the database cannot be reached. The URL's
// password never appears in messages.
std::unique_ptr<database> open(const std::string& url, int pool_size = 8);

}  // namespace tankora::storage

#include "storage/sqlite/sqlite_connection.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <memory>
#include <vector>

namespace tankora::storage {
namespace {

// Long enough to ride out another connection's write transaction; transact()
// retries on top of this.
constexpr int busy_timeout_ms = 5000;
// Statements are few and fixed; the bound only guards against callers that
// build SQL text dynamically.
constexpr std::size_t statement_cache_limit = 512;

// Specific constraint codes are matched first; otherwise the low byte, which is SQLite's primary
// code, decides. For example, any extended BUSY or LOCKED variant becomes busy, which transact()
// retries.
failure kind_of(int extended_code) {
  switch (extended_code) {
    case SQLITE_CONSTRAINT_UNIQUE:
    case SQLITE_CONSTRAINT_PRIMARYKEY:
    case SQLITE_CONSTRAINT_ROWID:
      return failure::unique_violation;
    case SQLITE_CONSTRAINT_FOREIGNKEY:
      return failure::foreign_key_violation;
    case SQLITE_CONSTRAINT_CHECK:
    case SQLITE_CONSTRAINT_NOTNULL:
      return failure::check_violation;
    default:
      break;
  }
  switch (extended_code & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return failure::busy;
    default:
      return failure::other;
  }
}

// Keeps at most 160 bytes of the SQL and appends "..." when more was cut, so errors stay short.
std::string excerpt(std::string_view sql) {
  constexpr std::size_t limit = 160;
  std::string out(sql.substr(0, limit));
  if (sql.size() > limit) out += "...";
  return out;
}

// A ";" counts as blank, so a statement text ending in "; " leaves an ignorable tail.
bool blank(std::string_view s) {
  return std::ranges::all_of(
      s, [](char c) { return std::isspace(static_cast<unsigned char>(c)) || c == ';'; });
}

}  // namespace

sqlite_connection::sqlite_connection(const std::string& path) {
  int rc =
      sqlite3_open_v2(path.c_str(), &db_,
                      SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc != SQLITE_OK) {
    // open_v2 can return a handle even on failure, and that handle carries the detailed message;
    // without one, only the generic text for rc is available.
    std::string message = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
    sqlite3_close_v2(db_);
    db_ = nullptr;
    throw error(failure::other, "cannot open the SQLite database " + path + ": " + message);
  }
  // Extended codes are needed for kind_of to tell a unique violation from a foreign key or check
  // failure.
  sqlite3_extended_result_codes(db_, 1);
  sqlite3_busy_timeout(db_, busy_timeout_ms);
  try {
    auto mode = run("PRAGMA journal_mode = WAL");
    if (mode.empty() || mode[0].text("journal_mode") != "wal") {
      throw error(failure::other, "the SQLite database " + path + " cannot use WAL journaling");
    }
    run("PRAGMA foreign_keys = ON");
    run("PRAGMA synchronous = NORMAL");
  } catch (const error& e) {
    for (auto& [text, statement] : cache_) sqlite3_finalize(statement);
    sqlite3_close_v2(db_);
    throw error(e.kind(), "cannot open the SQLite database " + path + ": " + e.what());
  }
}

sqlite_connection::~sqlite_connection() {
  for (auto& [text, statement] : cache_) sqlite3_finalize(statement);
  sqlite3_close_v2(db_);
}

// SQLite leaves autocommit mode only between BEGIN and COMMIT or ROLLBACK, so a zero here means a
// transaction is open.
bool sqlite_connection::in_transaction() const { return sqlite3_get_autocommit(db_) == 0; }

void sqlite_connection::fail(int code, std::string_view sql) const {
  int extended = sqlite3_extended_errcode(db_);
  // Falls back to the caller's code when the handle holds no error, so the kind is never taken
  // from SQLITE_OK.
  if (extended == SQLITE_OK) extended = code;
  throw error(kind_of(extended),
              std::string("SQLite: ") + sqlite3_errmsg(db_) + " (in \"" + excerpt(sql) + "\")");
}

// cache_ is looked up by string_view through its transparent hash, so a hit builds no std::string.
sqlite3_stmt* sqlite_connection::prepared(std::string_view sql) {
  if (auto found = cache_.find(sql); found != cache_.end()) return found->second;
  sqlite3_stmt* statement = nullptr;
  const char* tail = nullptr;
  int rc = sqlite3_prepare_v3(db_, sql.data(), static_cast<int>(sql.size()),
                              SQLITE_PREPARE_PERSISTENT, &statement, &tail);
  if (rc != SQLITE_OK) fail(rc, sql);
  // tail points just past the first statement, so rest is whatever the caller put after it.
  std::string_view rest(tail, sql.data() + sql.size() - tail);
  if (!blank(rest)) {
    // SQLite would silently ignore a second statement; PostgreSQL refuses it.
    // Refuse here too, so code that works on one engine works on the other.
    sqlite3_stmt* extra = nullptr;
    // Preparing the rest tells real SQL apart from a trailing comment: a comment-only rest
    // succeeds with a null statement.
    int extra_rc =
        sqlite3_prepare_v2(db_, rest.data(), static_cast<int>(rest.size()), &extra, nullptr);
    sqlite3_finalize(extra);
    if (extra_rc != SQLITE_OK || extra != nullptr) {
      sqlite3_finalize(statement);
      throw error(failure::other,
                  "SQLite: only one statement per call (in \"" + excerpt(sql) + "\")");
    }
  }
  // Text with only blanks and comments compiles to no statement; it is not cached and run()
  // returns an empty result for it.
  if (statement == nullptr) return nullptr;  // only blanks and comments
  // When the cache reaches 512 entries, all of them are finalized and dropped at once, and later
  // statements compile afresh.
  if (cache_.size() >= statement_cache_limit) {
    for (auto& [text, cached] : cache_) sqlite3_finalize(cached);
    cache_.clear();
  }
  cache_.emplace(std::string(sql), statement);
  return statement;
}

rows sqlite_connection::run(std::string_view sql, const params& args, std::int64_t* changed) {
  rows out;
  out.columns = std::make_shared<const std::vector<std::string>>();
  // Zeroed first so a caller sees 0 when the statement throws or changes nothing.
  if (changed) *changed = 0;
  sqlite3_stmt* statement = prepared(sql);
  if (statement == nullptr) return out;

  // Cached statements must come back reset and unbound whatever happens.
  std::unique_ptr<sqlite3_stmt, void (*)(sqlite3_stmt*)> cleanup(statement, [](sqlite3_stmt* s) {
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
  });

  // A count that does not match is refused before binding, so a missing argument cannot silently
  // bind as NULL.
  int expected = sqlite3_bind_parameter_count(statement);
  if (expected != static_cast<int>(args.size())) {
    throw error(failure::other, "SQLite: the statement takes " + std::to_string(expected) +
                                    " parameters but " + std::to_string(args.size()) +
                                    " were given (in \"" + excerpt(sql) + "\")");
  }
  for (int i = 0; i < expected; ++i) {
    // SQLite numbers parameters from 1, hence i + 1 in each bind below.
    const param& value = args[static_cast<std::size_t>(i)];
    int rc = std::visit(
        [&](const auto& v) {
          using T = std::decay_t<decltype(v)>;
          if constexpr (std::is_same_v<T, std::nullptr_t>) {
            return sqlite3_bind_null(statement, i + 1);
          } else if constexpr (std::is_same_v<T, std::int64_t>) {
            return sqlite3_bind_int64(statement, i + 1, v);
          } else if constexpr (std::is_same_v<T, double>) {
            return sqlite3_bind_double(statement, i + 1, v);
          } else {
            // The argument outlives the statement's use; no copy needed.
            return sqlite3_bind_text64(statement, i + 1, v.data(), v.size(), SQLITE_STATIC,
                                       SQLITE_UTF8);
          }
        },
        value);
    if (rc != SQLITE_OK) fail(rc, sql);
  }

  int columns = sqlite3_column_count(statement);
  if (columns > 0) {
    std::vector<std::string> names;
    names.reserve(static_cast<std::size_t>(columns));
    // The names are taken once and shared by every row through out.columns.
    for (int c = 0; c < columns; ++c) names.emplace_back(sqlite3_column_name(statement, c));
    out.columns = std::make_shared<const std::vector<std::string>>(std::move(names));
  }
  // The total count before stepping shows below whether this statement changed any rows.
  sqlite3_int64 total_before = sqlite3_total_changes64(db_);
  for (;;) {
    int rc = sqlite3_step(statement);
    if (rc == SQLITE_DONE) break;
    if (rc != SQLITE_ROW) fail(rc, sql);
    std::vector<std::optional<std::string>> values;
    values.reserve(static_cast<std::size_t>(columns));
    for (int c = 0; c < columns; ++c) {
      // Integers, text and blobs are all read through column_text, so an integer comes back as its
      // decimal text, such as "42".
      int type = sqlite3_column_type(statement, c);
      if (type == SQLITE_NULL) {
        values.emplace_back(std::nullopt);
      } else if (type == SQLITE_FLOAT) {
        // SQLite's own text keeps 15 digits; the shortest exact form reads back
        // the same double and matches what PostgreSQL prints.
        char buffer[32];
        auto [end, ec] =
            std::to_chars(buffer, buffer + sizeof buffer, sqlite3_column_double(statement, c));
        values.emplace_back(std::string(buffer, end));
      } else {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, c));
        values.emplace_back(
            std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(statement, c))));
      }
    }
    out.items.emplace_back(out.columns, std::move(values));
  }
  // sqlite3_changes64() keeps the count of the last INSERT/UPDATE/DELETE, even
  // after other kinds of statements; only trust it when this one changed rows.
  if (changed && sqlite3_total_changes64(db_) != total_before) *changed = sqlite3_changes64(db_);
  return out;
}

}  // namespace tankora::storage

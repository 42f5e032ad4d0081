/*
 * Wraps one libpq connection. It connects with fixed defaults and UTF-8, and reconnects when the
 * server has dropped an idle link. It runs statements written with ? placeholders by renumbering
 * them through a shared cache and sending each parameter as text. Results come back as rows of
 * optional strings, with booleans turned into 1 or 0. Errors become storage::error, with a kind
 * taken from the SQLSTATE and the password scrubbed from the message. postgres_session runs query
 * and execute through run and keeps the first error seen, which transaction code reads when COMMIT
 * answers ROLLBACK.
 */
#include "storage/postgres/postgres_connection.h"

#include <libpq-fe.h>
#include <poll.h>

#include <charconv>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <unordered_map>
#include <vector>

#include "storage/sql_text.h"
#include "storage/url.h"

namespace tankora::storage {
namespace {

// Type oids from pg_type.h, which libpq-dev does not ship to clients.
constexpr Oid bool_oid = 16;
constexpr Oid int8_oid = 20;
constexpr Oid float8_oid = 701;

// Bounds the numbering cache for callers that build SQL text dynamically.
constexpr std::size_t numbering_cache_limit = 4096;

// Transparent hashing lets cache.find take the string_view directly, with no std::string built per
// lookup.
struct text_hash {
  using is_transparent = void;
  std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

// Lookups share a reader lock. On a miss, numbering runs with no lock held, so two threads may
// compute the same text; emplace keeps whichever entry arrived first, and each caller returns its
// own equal result.
std::shared_ptr<const numbered_statement> numbered(std::string_view sql) {
  static std::shared_mutex mutex;
  static std::unordered_map<std::string, std::shared_ptr<const numbered_statement>, text_hash,
                            std::equal_to<>>
      cache;
  {
    std::shared_lock lock(mutex);
    if (auto found = cache.find(sql); found != cache.end()) return found->second;
  }
  auto fresh = std::make_shared<const numbered_statement>(number_placeholders(sql));
  std::unique_lock lock(mutex);
  // Dropping the whole cache at the limit keeps memory bounded without tracking use; later calls
  // simply renumber.
  if (cache.size() >= numbering_cache_limit) cache.clear();
  cache.emplace(std::string(sql), fresh);
  return fresh;
}

// Maps SQLSTATE codes to failure kinds. busy and connection_lost are the kinds transact retries,
// and any unlisted code becomes other.
failure kind_of(std::string_view sqlstate) {
  if (sqlstate == "23505") return failure::unique_violation;
  if (sqlstate == "23503") return failure::foreign_key_violation;
  if (sqlstate == "23514" || sqlstate == "23502") return failure::check_violation;
  if (sqlstate == "40001" || sqlstate == "40P01" || sqlstate == "55P03") return failure::busy;
  if (sqlstate.starts_with("08") || sqlstate == "57P01" || sqlstate == "57P02" ||
      sqlstate == "57P03") {
    return failure::connection_lost;
  }
  return failure::other;
}

// A 200-character statement yields its first 160 characters followed by "...".
std::string excerpt(std::string_view sql) {
  constexpr std::size_t limit = 160;
  std::string out(sql.substr(0, limit));
  if (sql.size() > limit) out += "...";
  return out;
}

// A null message becomes empty, and trailing newlines and spaces are removed.
std::string trimmed(const char* message) {
  std::string out = message ? message : "";
  while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
  return out;
}

using result_ptr = std::unique_ptr<PGresult, decltype(&PQclear)>;

}  // namespace

std::string postgres_target::scrubbed(std::string message) const {
  for (const auto& secret : secrets) message = scrub(std::move(message), secret);
  return message;
}

postgres_connection::postgres_connection(const postgres_target& target) : target_(target) {
  // Keywords before "dbname" are defaults the URL may override; the encoding
  // after it is forced, since every text we send and read is UTF-8.
  const char* keys[] = {"connect_timeout", "fallback_application_name", "dbname", "client_encoding",
                        nullptr};
  const char* values[] = {"10", "tankora-server", target.url.c_str(), "UTF8", nullptr};
  // The final 1 makes libpq expand the dbname value as a full connection string.
  conn_ = PQconnectdbParams(keys, values, 1);
  if (conn_ == nullptr || PQstatus(conn_) != CONNECTION_OK) {
    std::string message = conn_ ? trimmed(PQerrorMessage(conn_)) : "out of memory";
    PQfinish(conn_);
    conn_ = nullptr;
    throw error(failure::other, "cannot connect to PostgreSQL at " + target.redacted + ": " +
                                    target.scrubbed(message));
  }
  // Notices ("relation already exists, skipping") would go to stderr otherwise.
  PQsetNoticeProcessor(
      conn_, [](void*, const char*) {}, nullptr);
}

postgres_connection::~postgres_connection() { PQfinish(conn_); }

// Any status other than idle, including an aborted transaction block, counts as inside one, so
// roll_back will issue ROLLBACK or discard the connection.
bool postgres_connection::in_transaction() const {
  return PQtransactionStatus(conn_) != PQTRANS_IDLE;
}

bool postgres_connection::lost() const { return PQstatus(conn_) != CONNECTION_OK; }

void postgres_connection::ensure_alive() {
  bool alive = PQstatus(conn_) == CONNECTION_OK;
  if (alive) {
    // An idle connection has nothing to read unless the server is closing it
    // (restart, pg_terminate_backend, idle timeout): then it has sent an error
    // and an end of file. Checking costs no round trip.
    pollfd watch{PQsocket(conn_), POLLIN, 0};
    // With a zero timeout, poll returns 0 only when nothing is pending. Readable data, a hang-up
    // or a poll error all lead to a reset.
    alive = poll(&watch, 1, 0) == 0;
  }
  if (alive) return;
  PQreset(conn_);
  if (PQstatus(conn_) != CONNECTION_OK) {
    throw error(failure::connection_lost, "lost the connection to PostgreSQL at " +
                                              target_.redacted + ": " +
                                              target_.scrubbed(trimmed(PQerrorMessage(conn_))));
  }
}

// The SQLSTATE picks the kind, but a broken connection status overrides it, so a statement that
// failed because the link died is reported as connection_lost. Without a result, the connection's
// own error text is used.
void postgres_connection::fail(const PGresult* result, std::string_view sql) const {
  const char* state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
  failure kind = state ? kind_of(state) : failure::other;
  if (PQstatus(conn_) != CONNECTION_OK) kind = failure::connection_lost;
  std::string message = trimmed(result ? PQresultErrorMessage(result) : PQerrorMessage(conn_));
  throw error(kind, "PostgreSQL: " + target_.scrubbed(message) + " (in \"" + excerpt(sql) + "\")");
}

rows postgres_connection::run(std::string_view sql, const params& args, std::int64_t* changed) {
  auto statement = numbered(sql);
  // The placeholder count is checked before anything is sent. For example, "a = ? AND b = ?" given
  // one argument throws here.
  if (statement->parameters != static_cast<int>(args.size())) {
    throw error(failure::other, "PostgreSQL: the statement takes " +
                                    std::to_string(statement->parameters) + " parameters but " +
                                    std::to_string(args.size()) + " were given (in \"" +
                                    excerpt(sql) + "\")");
  }
  // Sized once so the vector never reallocates, keeping each numbers[i].c_str() pointer valid
  // until PQexecParams returns.
  std::vector<std::string> numbers(args.size());
  std::vector<const char*> values(args.size(), nullptr);
  // Strings and NULLs go untyped so that the server infers their type from
  // where they stand, as SQLite's affinity rules do; numbers are typed so that
  // a large int64 is never taken for a 32-bit integer.
  std::vector<Oid> types(args.size(), 0);
  for (std::size_t i = 0; i < args.size(); ++i) {
    // An alternative that is none of the three types leaves values[i] null and types[i] 0, which
    // libpq sends as an untyped NULL.
    std::visit(
        [&](const auto& v) {
          using T = std::decay_t<decltype(v)>;
          if constexpr (std::is_same_v<T, std::int64_t>) {
            numbers[i] = std::to_string(v);
            values[i] = numbers[i].c_str();
            types[i] = int8_oid;
          } else if constexpr (std::is_same_v<T, double>) {
            char buffer[32];
            auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, v);
            numbers[i].assign(buffer, end);
            values[i] = numbers[i].c_str();
            types[i] = float8_oid;
          } else if constexpr (std::is_same_v<T, std::string>) {
            // libpq reads each value up to its terminating NUL, so an embedded one would cut the
            // text short.
            if (v.find('\0') != std::string::npos) {
              throw error(failure::other, "PostgreSQL: parameter " + std::to_string(i + 1) +
                                              " holds a NUL character, which text cannot store");
            }
            values[i] = v.c_str();
          }
        },
        args[i]);
  }

  // The null format arrays and the final 0 mean text format for parameters and results alike.
  result_ptr result(PQexecParams(conn_, statement->text.c_str(), static_cast<int>(args.size()),
                                 types.data(), values.data(), nullptr, nullptr, 0),
                    &PQclear);
  // A null result is treated as a fatal error, and fail then reads the connection's own message.
  ExecStatusType status = result ? PQresultStatus(result.get()) : PGRES_FATAL_ERROR;
  if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK && status != PGRES_EMPTY_QUERY) {
    fail(result.get(), sql);
  }

  if (changed) *changed = 0;
  rows out;
  int columns = PQnfields(result.get());
  std::vector<std::string> names;
  // Boolean columns are noted once per result, so cells need no type lookup.
  std::vector<bool> boolean(static_cast<std::size_t>(columns));
  names.reserve(static_cast<std::size_t>(columns));
  for (int c = 0; c < columns; ++c) {
    names.emplace_back(PQfname(result.get(), c));
    boolean[static_cast<std::size_t>(c)] = PQftype(result.get(), c) == bool_oid;
  }
  out.columns = std::make_shared<const std::vector<std::string>>(std::move(names));
  int count = PQntuples(result.get());
  out.items.reserve(static_cast<std::size_t>(count));
  for (int r = 0; r < count; ++r) {
    std::vector<std::optional<std::string>> row_values;
    row_values.reserve(static_cast<std::size_t>(columns));
    for (int c = 0; c < columns; ++c) {
      if (PQgetisnull(result.get(), r, c)) {
        row_values.emplace_back(std::nullopt);
      } else if (boolean[static_cast<std::size_t>(c)]) {
        // Comparisons yield booleans here but 0/1 on SQLite; speak 0/1 on both.
        row_values.emplace_back(PQgetvalue(result.get(), r, c)[0] == 't' ? "1" : "0");
      } else {
        // The length comes from PQgetlength rather than from the terminator.
        row_values.emplace_back(
            std::string(PQgetvalue(result.get(), r, c),
                        static_cast<std::size_t>(PQgetlength(result.get(), r, c))));
      }
    }
    out.items.emplace_back(out.columns, std::move(row_values));
  }
  // libpq also counts the rows a SELECT returned; only writes change rows.
  std::string_view tag = PQcmdStatus(result.get());
  // A tag such as "INSERT 0 3" or "UPDATE 2" gives 3 or 2 through PQcmdTuples. If parsing fails, n
  // stays 0.
  if (changed && (tag.starts_with("INSERT") || tag.starts_with("UPDATE") ||
                  tag.starts_with("DELETE") || tag.starts_with("MERGE"))) {
    std::string_view tuples = PQcmdTuples(result.get());
    std::int64_t n = 0;
    std::from_chars(tuples.data(), tuples.data() + tuples.size(), n);
    *changed = n;
  }
  return out;
}

std::string postgres_connection::command(const char* sql) {
  result_ptr result(PQexec(conn_, sql), &PQclear);
  if (!result || PQresultStatus(result.get()) != PGRES_COMMAND_OK) fail(result.get(), sql);
  return PQcmdStatus(result.get());
}

// Records only the first storage::error and rethrows it unchanged, so an error raised after the
// caller swallowed an earlier one cannot hide the original cause. Other exception types pass
// through unrecorded.
template <class F>
auto postgres_session::noting_failure(F&& run) -> decltype(run()) {
  try {
    return run();
  } catch (const error& e) {
    if (!first_failure_) first_failure_.emplace(e);
    throw;
  }
}

rows postgres_session::query(std::string_view sql, const params& args) {
  return noting_failure([&] { return connection_.run(sql, args); });
}

// Returns zero for statements other than INSERT, UPDATE, DELETE or MERGE, because run sets changed
// only for those tags.
std::int64_t postgres_session::execute(std::string_view sql, const params& args) {
  return noting_failure([&] {
    std::int64_t changed = 0;
    connection_.run(sql, args, &changed);
    return changed;
  });
}

}  // namespace tankora::storage

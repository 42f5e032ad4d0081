#include "storage/postgres/postgres_database.h"

#include <libpq-fe.h>

#include <chrono>

#include "storage/migrator.h"
#include "storage/pool.h"
#include "storage/postgres/postgres_connection.h"
#include "storage/retry.h"
#include "storage/url.h"

namespace tankora::storage {
namespace {

constexpr std::chrono::seconds pool_wait_limit{30};
// Any fixed number serves; it only has to be the same in every server.
constexpr std::int64_t migration_lock_key = 0x74616e6b6f7261;  // "tankora"

using connection_pool = pool<postgres_connection>;

// Leaves the connection outside any transaction, or out of the pool.
void roll_back(connection_pool::lease& connection) {
  if (connection->lost()) {
    connection.discard();
    return;
  }
  if (!connection->in_transaction()) return;
  try {
    connection->command("ROLLBACK");
  } catch (const error&) {
    connection.discard();
  }
}

// libpq decodes the URL itself; ask it for the password so that a
// percent-encoded one is scrubbed from messages too.
std::string decoded_password(const std::string& url) {
  char* message = nullptr;
  PQconninfoOption* options = PQconninfoParse(url.c_str(), &message);
  PQfreemem(message);
  std::string password;
  for (auto* o = options; o && o->keyword; ++o) {
    if (std::string_view(o->keyword) == "password" && o->val) password = o->val;
  }
  PQconninfoFree(options);
  return password;
}

class postgres_database final : public database {
 public:
  postgres_database(postgres_target target, int pool_size)
      : target_(std::move(target)),
        pool_(
            static_cast<std::size_t>(pool_size),
            [this] { return std::make_unique<postgres_connection>(target_); }, pool_wait_limit) {
    pool_.acquire();  // reports an unreachable server at start-up
  }
  ~postgres_database() override { close(); }

  backend kind() const override { return backend::postgresql; }

  // SERIALIZABLE, not READ COMMITTED: the SQL is shared with SQLite, where a
  // write transaction runs alone, so callers read a row and then write what
  // they computed from it. Under READ COMMITTED two such transactions would
  // both read the old value and one update would be lost, and SELECT ... FOR
  // UPDATE does not exist on SQLite. SERIALIZABLE keeps SQLite's guarantee and
  // turns the collisions into serialization failures, which are retried here.
  void transact(const std::function<bool(session&)>& work) override {
    for (int attempt = 1;; ++attempt) {
      auto connection = alive_connection();
      postgres_session s(*connection);
      try {
        connection->command("BEGIN ISOLATION LEVEL SERIALIZABLE");
        if (!work(s)) {
          roll_back(connection);
          return;
        }
      } catch (const error& e) {
        roll_back(connection);
        // Nothing was committed, so a lost connection is as safe to retry as
        // a serialization failure.
        bool retry = e.kind() == failure::busy || e.kind() == failure::connection_lost;
        if (!retry || attempt >= max_transaction_attempts) throw;
        back_off(attempt);
        continue;
      } catch (...) {
        roll_back(connection);
        throw;
      }

      std::string tag;
      try {
        tag = connection->command("COMMIT");
      } catch (const error& e) {
        roll_back(connection);
        if (e.kind() == failure::connection_lost) {
          throw error(failure::connection_lost,
                      "lost the connection to PostgreSQL while committing; the transaction "
                      "may or may not have been applied: " +
                          std::string(e.what()));
        }
        if (e.kind() != failure::busy || attempt >= max_transaction_attempts) throw;
        back_off(attempt);
        continue;
      }
      if (tag == "COMMIT") return;
      // PostgreSQL answers COMMIT with ROLLBACK when a statement failed earlier
      // and `work` went on after catching the error: report it, never as success.
      const auto& cause = s.first_failure();
      if (cause && cause->kind() == failure::busy && attempt < max_transaction_attempts) {
        back_off(attempt);
        continue;
      }
      throw error(cause ? cause->kind() : failure::other,
                  std::string("the transaction was rolled back because a statement in it "
                              "failed: ") +
                      (cause ? cause->what() : "unknown statement"));
    }
  }

  void read(const std::function<void(session&)>& work) override {
    auto connection = alive_connection();
    try {
      postgres_session s(*connection);
      work(s);
    } catch (...) {
      roll_back(connection);
      throw;
    }
    roll_back(connection);
  }

  using database::migrate;
  void migrate(const std::vector<migration>& list) override {
    auto connection = alive_connection();
    // A session-level lock on this one connection: servers starting together
    // queue here, and the lock goes away with the connection if we crash.
    connection->run("SELECT pg_advisory_lock(?)", {migration_lock_key});
    try {
      // Plain READ COMMITTED transactions: the lock already serializes migrators.
      apply_migrations(list, [&](const std::function<bool(session&)>& work) {
        postgres_session s(*connection);
        try {
          connection->command("BEGIN");
          if (!work(s)) {
            connection->command("ROLLBACK");
            return;
          }
        } catch (...) {
          roll_back(connection);
          throw;
        }
        if (connection->command("COMMIT") != "COMMIT") {
          throw error(s.first_failure() ? s.first_failure()->kind() : failure::other,
                      "a migration was rolled back because a statement in it failed");
        }
      });
    } catch (...) {
      release_migration_lock(connection);
      throw;
    }
    release_migration_lock(connection);
  }

  void close() override { pool_.close(); }

 private:
  connection_pool::lease alive_connection() {
    auto connection = pool_.acquire();
    try {
      connection->ensure_alive();
    } catch (...) {
      connection.discard();
      throw;
    }
    return connection;
  }

  static void release_migration_lock(connection_pool::lease& connection) {
    try {
      connection->run("SELECT pg_advisory_unlock(?)", {migration_lock_key});
    } catch (const error&) {
      connection.discard();  // closing the connection releases the lock
    }
  }

  const postgres_target target_;
  connection_pool pool_;
};

}  // namespace

std::unique_ptr<database> open_postgres(const std::string& url, int pool_size) {
  postgres_target target{url, redact_url(url), {url_password(url), decoded_password(url)}};
  return std::make_unique<postgres_database>(std::move(target), pool_size);
}

}  // namespace tankora::storage

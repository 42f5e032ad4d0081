#include "storage/sqlite/sqlite_database.h"

#include <chrono>
#include <filesystem>
#include <system_error>

#include "storage/migrator.h"
#include "storage/pool.h"
#include "storage/retry.h"
#include "storage/sqlite/sqlite_connection.h"

namespace tankora::storage {
namespace {

constexpr std::chrono::seconds pool_wait_limit{30};

using connection_pool = pool<sqlite_connection>;

// Leaves the connection outside any transaction, or out of the pool.
void roll_back(connection_pool::lease& connection) {
  if (!connection->in_transaction()) return;
  try {
    connection->run("ROLLBACK");
  } catch (const error&) {
    connection.discard();
  }
}

class sqlite_database final : public database {
 public:
  sqlite_database(const std::string& path, int pool_size)
      : pool_(
            static_cast<std::size_t>(pool_size),
            [path] { return std::make_unique<sqlite_connection>(path); }, pool_wait_limit) {
    // Opening one connection now reports a bad path at start-up, and switches
    // the file to WAL before any rival connection exists.
    pool_.acquire();
  }
  ~sqlite_database() override { close(); }

  backend kind() const override { return backend::sqlite; }

  void transact(const std::function<bool(session&)>& work) override {
    for (int attempt = 1;; ++attempt) {
      auto connection = pool_.acquire();
      try {
        // IMMEDIATE takes the write lock now: a deferred transaction that reads
        // and then writes can fail halfway with SQLITE_BUSY and no way to wait.
        connection->run("BEGIN IMMEDIATE");
        sqlite_session s(*connection);
        if (!work(s)) {
          roll_back(connection);
          return;
        }
        connection->run("COMMIT");
        return;
      } catch (const error& e) {
        roll_back(connection);
        if (e.kind() != failure::busy || attempt >= max_transaction_attempts) throw;
      } catch (...) {
        roll_back(connection);
        throw;
      }
      back_off(attempt);
    }
  }

  void read(const std::function<void(session&)>& work) override {
    auto connection = pool_.acquire();
    try {
      sqlite_session s(*connection);
      work(s);
    } catch (...) {
      roll_back(connection);
      throw;
    }
    roll_back(connection);
  }

  using database::migrate;
  void migrate(const std::vector<migration>& list) override {
    apply_migrations(list, [this](const std::function<bool(session&)>& work) { transact(work); });
  }

  void close() override { pool_.close(); }

 private:
  connection_pool pool_;
};

}  // namespace

std::unique_ptr<database> open_sqlite(const std::string& path, int pool_size) {
  auto folder = std::filesystem::path(path).parent_path();
  if (!folder.empty()) {
    std::error_code failed;
    std::filesystem::create_directories(folder, failed);
    if (failed) {
      throw error(failure::other, "cannot create the folder " + folder.string() +
                                      " for the SQLite database: " + failed.message());
    }
  }
  return std::make_unique<sqlite_database>(path, pool_size);
}

}  // namespace tankora::storage

/*
 * Test support for running storage tests on SQLite and PostgreSQL. PostgreSQL counts as available
 * only when the admin URL environment variable is set, and each test database there is created and
 * dropped over a short libpq connection to that URL. create_database makes a fresh place per
 * backend, a temporary folder or a uniquely named database, and returns both its URL and that
 * place. scratch_database removes the place when it is destroyed, and database_test wires this
 * into SetUp and TearDown, skipping tests for backends that are unavailable.
 */
#include "storage/testing.h"

#include <libpq-fe.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <stdexcept>
#include <tuple>

namespace tankora::storage::testing {
namespace {

// An empty value is treated like an unset one, so exporting the variable as "" still skips
// PostgreSQL.
std::optional<std::string> admin_url() {
  const char* value = std::getenv(postgres_url_variable);
  if (value == nullptr || *value == '\0') return std::nullopt;
  return std::string(value);
}

// The admin URL with its database (the path) replaced by `database`.
std::string with_database(const std::string& url, const std::string& database) {
  std::size_t authority = url.find("://");
  authority = authority == std::string::npos ? 0 : authority + 3;
  std::size_t path = url.find_first_of("/?", authority);
  std::size_t query = url.find('?', authority);
  std::string out = url.substr(0, path == std::string::npos ? url.size() : path);
  out += "/" + database;
  if (query != std::string::npos) out += url.substr(query);
  return out;
}

// Runs one administrative statement on the cluster; the names in it are ours.
void administer(const std::string& statement) {
  auto url = admin_url();
  if (!url) throw std::runtime_error(unavailable_reason(backend::postgresql));
  PGconn* conn = PQconnectdb(url->c_str());
  std::string problem;
  if (PQstatus(conn) != CONNECTION_OK) {
    problem = PQerrorMessage(conn);
  } else {
    PQsetNoticeProcessor(
        conn, [](void*, const char*) {}, nullptr);
    PGresult* result = PQexec(conn, statement.c_str());
    // Only PGRES_COMMAND_OK counts as success, which suits the CREATE and DROP statements sent
    // here.
    if (PQresultStatus(result) != PGRES_COMMAND_OK) problem = PQresultErrorMessage(result);
    PQclear(result);
  }
  PQfinish(conn);
  if (!problem.empty()) throw std::runtime_error(statement + ": " + problem);
}

// Combines the process id, a per-process counter and a random number, so parallel test processes
// and repeated calls in one process get different names.
std::string unique_suffix() {
  static std::atomic<int> counter{0};
  thread_local std::minstd_rand random{std::random_device{}()};
  return std::to_string(getpid()) + "_" + std::to_string(++counter) + "_" +
         std::to_string(random() % 1000000);
}

std::pair<std::string, std::string> create_database(backend kind) {
  if (kind == backend::sqlite) {
    auto base = std::filesystem::temp_directory_path() / "tankora-storage-XXXXXX";
    std::string folder = base.string();
    // mkdtemp replaces the trailing XXXXXX in place, so folder holds the real path afterwards.
    if (mkdtemp(folder.data()) == nullptr) {
      throw std::runtime_error("cannot create a temporary folder under " +
                               base.parent_path().string());
    }
    // The "sqlite:" prefix in the URL selects the backend; the bare folder is kept so the
    // destructor can remove it.
    return {"sqlite:" + folder + "/test.db", folder};
  }
  auto url = admin_url();
  if (!url) throw std::runtime_error(unavailable_reason(kind));
  std::string database = "tankora_test_" + unique_suffix();
  // The name uses only lowercase letters, digits and underscores, so it needs no quoting in CREATE
  // and DROP.
  administer("CREATE DATABASE " + database);
  return {with_database(*url, database), database};
}

}  // namespace

std::vector<backend> all_backends() { return {backend::sqlite, backend::postgresql}; }

std::vector<backend> available_backends() {
  std::vector<backend> out;
  for (auto kind : all_backends()) {
    if (available(kind)) out.push_back(kind);
  }
  return out;
}

// An empty reason means available; SQLite always gets one.
bool available(backend kind) { return unavailable_reason(kind).empty(); }

std::string unavailable_reason(backend kind) {
  if (kind == backend::postgresql && !admin_url()) {
    return std::string("PostgreSQL tests skipped: ") + postgres_url_variable +
           " is not set (run the tests through scripts/with-postgres.sh)";
  }
  return {};
}

std::string name(backend kind) { return kind == backend::sqlite ? "sqlite" : "postgresql"; }

std::string param_name(const ::testing::TestParamInfo<backend>& info) { return name(info.param); }

// Only the URL is returned, and the database outlives this call.
std::string fresh_test_database(backend kind) { return create_database(kind).first; }

scratch_database::scratch_database(backend kind) : kind_(kind) {
  std::tie(url_, place_) = create_database(kind);
}

// Errors are reported as test failures, since a destructor must not throw.
scratch_database::~scratch_database() {
  try {
    if (kind_ == backend::sqlite) {
      std::filesystem::remove_all(place_);
    } else {
      // WITH (FORCE) ends any sessions still connected, which would otherwise block the drop.
      administer("DROP DATABASE IF EXISTS " + place_ + " WITH (FORCE)");
    }
  } catch (const std::exception& e) {
    ADD_FAILURE() << "could not remove the test database: " << e.what();
  }
}

void database_test::SetUp() {
  if (!available(kind())) GTEST_SKIP() << unavailable_reason(kind());
  scratch_.emplace(kind());
  // A pool of 4 lets tests exercise concurrent connections; open_again can pick another size.
  db_ = open(scratch_->url(), 4);
}

void database_test::TearDown() {
  // The database is closed before its file or PostgreSQL database is removed, since open
  // connections would keep it in use.
  db_.reset();
  scratch_.reset();
}

std::unique_ptr<database> database_test::open_again(int pool_size) const {
  return open(scratch_->url(), pool_size);
}

}  // namespace tankora::storage::testing

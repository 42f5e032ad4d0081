#pragma once
// Test helpers for any suite that runs against both backends: fresh, empty
// databases and a fixture parameterized over backends.
//
// PostgreSQL cases need the admin URL of a throwaway cluster in
// TANKORA_TEST_POSTGRES_URL (scripts/with-postgres.sh sets it); without it they
// are skipped with a message saying so.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "storage/database.h"

namespace tankora::storage::testing {

inline constexpr const char* postgres_url_variable = "TANKORA_TEST_POSTGRES_URL";

// Both backends, for INSTANTIATE_TEST_SUITE_P; unavailable ones skip.
std::vector<backend> all_backends();
// SQLite always; PostgreSQL when TANKORA_TEST_POSTGRES_URL is set.
std::vector<backend> available_backends();
bool available(backend kind);
// Why `kind` is unavailable, for GTEST_SKIP; empty when it is available.
std::string unavailable_reason(backend kind);

// "sqlite" or "postgresql".
std::string name(backend kind);
// Names instantiated tests after their backend.
std::string param_name(const ::testing::TestParamInfo<backend>& info);

// The URL of a new, empty database: a file in a new temporary folder, or a new
// uniquely named database in the test cluster. Throws std::runtime_error when
// the backend is unavailable. Nothing removes it afterwards (see
// scratch_database for that).
std::string fresh_test_database(backend kind);

// A fresh database that is removed (file and folder, or DROP DATABASE) when
// this goes out of scope. Close every connection to it before then.
class scratch_database {
 public:
  explicit scratch_database(backend kind);
  ~scratch_database();
  scratch_database(const scratch_database&) = delete;
  scratch_database& operator=(const scratch_database&) = delete;

  backend kind() const { return kind_; }
  const std::string& url() const { return url_; }

 private:
  backend kind_;
  std::string url_;
  std::string place_;  // the SQLite folder or the PostgreSQL database name
};

// Fixture: GTEST_SKIPs an unavailable backend, otherwise gives each test a
// scratch database and a handle open on it (not migrated).
class database_test : public ::testing::TestWithParam<backend> {
 protected:
  void SetUp() override;
  void TearDown() override;

  backend kind() const { return GetParam(); }
  database& db() { return *db_; }
  const std::string& url() const { return scratch_->url(); }
  // Opens another handle on the same database (as a second server would).
  std::unique_ptr<database> open_again(int pool_size = 4) const;

 private:
  std::optional<scratch_database> scratch_;
  std::unique_ptr<database> db_;
};

}  // namespace tankora::storage::testing

/*
 * Parameterized tests that run once per backend from testing::all_backends(), driving
 * database::migrate with a two-step fixture and checking the outcome through schema_migration. The
 * helpers applied, count and table_exists read state back after each migrate call. The cases cover
 * applying twice, applying a later step on top of an earlier one, a failing step that must leave
 * neither its table nor its version row, four handles migrating at once, and the compiled-in list
 * from migrations().
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "storage/testing.h"

namespace tankora::storage {
namespace {

using testing::database_test;

class storage_migrate : public database_test {
 protected:
  // Returns the recorded versions in ascending order, and fails the test without stopping it on
  // any row whose applied_at is empty.
  std::vector<std::string> applied() {
    std::vector<std::string> versions;
    db().read([&](session& s) {
      for (const auto& r :
           s.query("SELECT version, applied_at FROM schema_migration ORDER BY version")) {
        versions.push_back(r.text("version"));
        EXPECT_FALSE(r.text("applied_at").empty());
      }
    });
    return versions;
  }

  // The table name is pasted into the SQL text rather than bound, since a placeholder cannot name
  // a table.
  std::int64_t count(const std::string& table) {
    std::int64_t n = -1;
    db().read(
        [&](session& s) { n = s.query_one("SELECT COUNT(*) AS n FROM " + table)->integer("n"); });
    return n;
  }

  // Any storage::error from the COUNT, such as an unknown table, is taken as absence.
  bool table_exists(const std::string& table) {
    try {
      count(table);
      return true;
    } catch (const error&) {
      return false;
    }
  }
};

INSTANTIATE_TEST_SUITE_P(backends, storage_migrate, ::testing::ValuesIn(testing::all_backends()),
                         testing::param_name);

// Written in the common dialect, as the real migration files are.
const std::vector<migration> fixture{
    {"0001_first",
     "-- Stations and their tanks;\n"
     "CREATE TABLE IF NOT EXISTS station (\n"
     "  id TEXT PRIMARY KEY,\n"
     "  name TEXT NOT NULL CHECK (name <> ''),\n"
     "  opened_at TEXT NOT NULL\n"
     ");\n"
     "CREATE TABLE IF NOT EXISTS tank (\n"
     "  id TEXT PRIMARY KEY,\n"
     "  station_id TEXT NOT NULL REFERENCES station(id),\n"
     "  capacity_ml BIGINT NOT NULL,\n"
     "  level DOUBLE PRECISION,\n"
     "  active INTEGER NOT NULL DEFAULT 1,\n"
     "  UNIQUE (station_id, id)\n"
     ");\n"
     "CREATE INDEX IF NOT EXISTS tank_station ON tank (station_id);\n"
     "INSERT INTO station (id, name, opened_at) VALUES ('s1', 'Dakar; Plateau', "
     "'2026-01-01T00:00:00.000Z')\n"
     "  ON CONFLICT (id) DO NOTHING;\n"},
    // Not idempotent by itself: a second run would add a second row.
    {"0002_second",
     "CREATE TABLE IF NOT EXISTS event (id TEXT PRIMARY KEY, body TEXT NOT NULL);\n"
     "INSERT INTO event (id, body) SELECT 'e' || COUNT(*), 'once' FROM event;\n"
     "ALTER TABLE station ADD COLUMN region TEXT;\n"},
};

// A second run of 0002_second would add a row 'e1', so an event count of one proves the second
// migrate skipped it. The name 'Dakar; Plateau' coming back whole shows that statement splitting
// left the quoted semicolon alone.
TEST_P(storage_migrate, applying_twice_changes_nothing_the_second_time) {
  db().migrate(fixture);
  db().migrate(fixture);
  EXPECT_EQ(applied(), (std::vector<std::string>{"0001_first", "0002_second"}));
  EXPECT_EQ(count("station"), 1);
  EXPECT_EQ(count("event"), 1);
  db().read([](session& s) {
    auto r = s.query_one("SELECT name, region FROM station WHERE id = 's1'");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->text("name"), "Dakar; Plateau");
    // Column 1 is region, which 0002_second adds with no default, so the existing row holds NULL.
    EXPECT_TRUE(r->is_null(1));
  });
}

TEST_P(storage_migrate, a_later_migration_applies_on_top_of_earlier_ones) {
  db().migrate({fixture[0]});
  EXPECT_EQ(applied(), (std::vector<std::string>{"0001_first"}));
  db().migrate(fixture);
  EXPECT_EQ(applied(), (std::vector<std::string>{"0001_first", "0002_second"}));
  EXPECT_EQ(count("event"), 1);
}

// fixture[0] commits before 0003_broken runs, so only the broken step is rolled back. The message
// must name the step and its 1-based statement number, which is 2 for the INSERT.
TEST_P(storage_migrate, a_failing_migration_names_itself_and_leaves_no_trace) {
  std::vector<migration> list{
      fixture[0],
      {"0003_broken",
       "CREATE TABLE half_done (id TEXT PRIMARY KEY);\n"
       "INSERT INTO no_such_table (id) VALUES ('x');\n"},
  };
  try {
    db().migrate(list);
    ADD_FAILURE() << "the broken migration was applied";
  } catch (const error& e) {
    std::string message = e.what();
    EXPECT_NE(message.find("0003_broken"), std::string::npos) << message;
    EXPECT_NE(message.find("statement 2"), std::string::npos) << message;
  }
  EXPECT_EQ(applied(), (std::vector<std::string>{"0001_first"}));
  // half_done comes from statement 1 of the same transaction, so its absence shows that the CREATE
  // was undone along with the failing INSERT.
  EXPECT_FALSE(table_exists("half_done"));
}

// Four handles migrate concurrently. Each version must be recorded once, and the insert in
// 0002_second must run once, which each backend's lock or write transaction has to ensure.
TEST_P(storage_migrate, servers_starting_together_apply_each_migration_once) {
  constexpr int servers = 4;
  std::vector<std::unique_ptr<database>> handles;
  handles.reserve(servers);
  for (int i = 0; i < servers; ++i) handles.push_back(open_again(2));
  std::vector<std::thread> starts;
  starts.reserve(servers);
  std::atomic<int> failures{0};
  for (auto& handle : handles) {
    starts.emplace_back([&] {
      try {
        handle->migrate(fixture);
      } catch (const std::exception& e) {
        ++failures;
        ADD_FAILURE() << e.what();
      }
    });
  }
  for (auto& s : starts) s.join();
  EXPECT_EQ(failures.load(), 0);
  EXPECT_EQ(applied(), (std::vector<std::string>{"0001_first", "0002_second"}));
  EXPECT_EQ(count("event"), 1);
  EXPECT_EQ(count("station"), 1);
}

// Versions must rise strictly because applied() sorts by version while apply_migrations runs steps
// in list order. migrate() with no argument must then record every compiled-in step exactly once
// across two runs.
TEST_P(storage_migrate, compiled_in_migrations_apply_cleanly_twice) {
  const auto& all = migrations();
  for (std::size_t i = 1; i < all.size(); ++i) {
    EXPECT_LT(all[i - 1].version, all[i].version) << "versions out of order or repeated";
  }
  db().migrate();
  db().migrate();
  std::vector<std::string> expected;
  expected.reserve(all.size());
  for (const auto& m : all) expected.push_back(m.version);
  EXPECT_EQ(applied(), expected);
}

}  // namespace
}  // namespace tankora::storage

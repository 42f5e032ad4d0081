#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <limits>
#include <thread>

#include "storage/testing.h"

namespace tankora::storage {
namespace {

using testing::database_test;

class storage_database : public database_test {
 protected:
  std::int64_t count(const std::string& table) {
    std::int64_t n = -1;
    db().read(
        [&](session& s) { n = s.query_one("SELECT COUNT(*) AS n FROM " + table)->integer("n"); });
    return n;
  }

  void run(const std::string& sql, const params& args = {}) {
    db().transact([&](session& s) {
      s.execute(sql, args);
      return true;
    });
  }
};

INSTANTIATE_TEST_SUITE_P(backends, storage_database, ::testing::ValuesIn(testing::all_backends()),
                         testing::param_name);

TEST_P(storage_database, every_parameter_type_round_trips) {
  run("CREATE TABLE sample (id INTEGER PRIMARY KEY, whole BIGINT, fraction DOUBLE PRECISION, "
      "words TEXT)");
  struct test_case {
    const char* name;
    param whole;
    param fraction;
    param words;
  };
  const std::string long_text(20000, 'x');
  const test_case cases[] = {
      {"zeros", std::int64_t{0}, 0.0, std::string()},
      {"largest", std::numeric_limits<std::int64_t>::max(), 1e300, std::string("é")},
      {"smallest", std::numeric_limits<std::int64_t>::min(), -2.5e-300, std::string("-")},
      {"beyond double precision", std::int64_t{9007199254740993}, 0.1, std::string("0.1")},
      {"utf-8", std::int64_t{-1}, 123456.789,
       std::string("Fête de l’été — Dakar, Côte d’Ivoire, 漢字, 🚀")},
      {"quotes and marks", std::int64_t{42}, -0.5, std::string("it's a \"?\" -- /* not */ $1")},
      {"control characters", std::int64_t{7}, 3.0, std::string("line\nbreak\ttab\\")},
      {"long text", std::int64_t{1}, 2.0, long_text},
      {"nulls", nullptr, nullptr, nullptr},
  };
  std::int64_t id = 0;
  for (const auto& c : cases) {
    ++id;
    run("INSERT INTO sample (id, whole, fraction, words) VALUES (?, ?, ?, ?)",
        {id, c.whole, c.fraction, c.words});
    std::optional<row> r;
    db().read([&](session& s) {
      r = s.query_one("SELECT whole, fraction, words FROM sample WHERE id = ?", {id});
    });
    ASSERT_TRUE(r) << c.name;
    if (const auto* v = std::get_if<std::int64_t>(&c.whole)) {
      EXPECT_EQ(r->integer("whole"), *v) << c.name;
      EXPECT_EQ(r->text("whole"), std::to_string(*v)) << c.name;
    } else {
      EXPECT_TRUE(r->is_null(0)) << c.name;
    }
    if (const auto* v = std::get_if<double>(&c.fraction)) {
      EXPECT_EQ(r->real("fraction"), *v) << c.name;
    } else {
      EXPECT_TRUE(r->is_null(1)) << c.name;
    }
    if (const auto* v = std::get_if<std::string>(&c.words)) {
      EXPECT_EQ(r->optional_text("words"), *v) << c.name;
    } else {
      EXPECT_EQ(r->optional_text("words"), std::nullopt) << c.name;
    }
  }
}

TEST_P(storage_database, parameters_read_back_without_a_table) {
  db().read([](session& s) {
    auto r = s.query_one("SELECT ? AS big, ? AS words, ? AS absent",
                         {std::numeric_limits<std::int64_t>::max(), std::string("été"), nullptr});
    ASSERT_TRUE(r);
    EXPECT_EQ(r->integer("big"), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(r->text("words"), "été");
    EXPECT_TRUE(r->is_null(2));
  });
}

TEST_P(storage_database, rollback_on_false_or_exception_leaves_nothing) {
  run("CREATE TABLE item (id TEXT PRIMARY KEY)");
  db().transact([](session& s) {
    s.execute("INSERT INTO item (id) VALUES ('a')");
    return false;
  });
  EXPECT_EQ(count("item"), 0);

  EXPECT_THROW(db().transact([](session& s) -> bool {
    s.execute("INSERT INTO item (id) VALUES ('b')");
    throw std::runtime_error("refused by the caller");
  }),
               std::runtime_error);
  EXPECT_EQ(count("item"), 0);

  EXPECT_THROW(db().transact([](session& s) {
    s.execute("INSERT INTO item (id) VALUES ('c')");
    s.execute("INSERT INTO item (id) VALUES ('c')");
    return true;
  }),
               error);
  EXPECT_EQ(count("item"), 0);

  db().transact([](session& s) {
    s.execute("INSERT INTO item (id) VALUES ('d')");
    return true;
  });
  EXPECT_EQ(count("item"), 1);
}

TEST_P(storage_database, constraint_violations_map_to_failures) {
  run("CREATE TABLE parent (id TEXT PRIMARY KEY)");
  run("CREATE TABLE child (id TEXT PRIMARY KEY, parent_id TEXT NOT NULL REFERENCES parent(id), "
      "quantity BIGINT NOT NULL CHECK (quantity >= 0), label TEXT UNIQUE)");
  run("INSERT INTO parent (id) VALUES ('p')");
  run("INSERT INTO child (id, parent_id, quantity, label) VALUES ('c', 'p', 1, 'first')");
  struct test_case {
    const char* name;
    const char* sql;
    failure expected;
  };
  const test_case cases[] = {
      {"primary key", "INSERT INTO child VALUES ('c', 'p', 1, 'other')", failure::unique_violation},
      {"unique column", "INSERT INTO child VALUES ('d', 'p', 1, 'first')",
       failure::unique_violation},
      {"unknown parent", "INSERT INTO child VALUES ('e', 'nobody', 1, 'e')",
       failure::foreign_key_violation},
      {"parent still referenced", "DELETE FROM parent WHERE id = 'p'",
       failure::foreign_key_violation},
      {"check", "INSERT INTO child VALUES ('f', 'p', -1, 'f')", failure::check_violation},
      {"not null", "INSERT INTO child VALUES ('g', NULL, 1, 'g')", failure::check_violation},
      {"syntax", "INSERT INTO nowhere VALUES (1)", failure::other},
  };
  for (const auto& c : cases) {
    try {
      run(c.sql);
      ADD_FAILURE() << c.name << ": no error";
    } catch (const error& e) {
      EXPECT_EQ(e.kind(), c.expected) << c.name << ": " << e.what();
    }
  }
  EXPECT_EQ(count("child"), 1);
}

TEST_P(storage_database, question_marks_in_literals_are_not_placeholders) {
  db().read([](session& s) {
    auto r = s.query_one(
        "SELECT '?' AS mark, 'it''s ?' AS escaped, ? AS \"what?\" -- a trailing ?\n", {"value"});
    ASSERT_TRUE(r);
    EXPECT_EQ(r->text("mark"), "?");
    EXPECT_EQ(r->text("escaped"), "it's ?");
    EXPECT_EQ(r->text("what?"), "value");
  });
}

TEST_P(storage_database, wrong_parameter_count_is_refused) {
  struct test_case {
    const char* sql;
    params args;
  };
  const test_case cases[] = {
      {"SELECT ? AS a, ? AS b", {std::int64_t{1}}},
      {"SELECT 1 AS a", {std::int64_t{1}}},
      {"SELECT '?' AS a", {std::string("x")}},
  };
  for (const auto& c : cases) {
    try {
      db().read([&](session& s) { s.query(c.sql, c.args); });
      ADD_FAILURE() << c.sql << ": no error";
    } catch (const error& e) {
      EXPECT_EQ(e.kind(), failure::other) << c.sql;
      EXPECT_NE(std::string(e.what()).find("parameters"), std::string::npos) << e.what();
    }
  }
}

TEST_P(storage_database, more_than_one_statement_per_call_is_refused) {
  run("CREATE TABLE note (body TEXT)");
  EXPECT_THROW(run("INSERT INTO note VALUES ('a'); INSERT INTO note VALUES ('b')"), error);
  EXPECT_EQ(count("note"), 0);
  // A trailing ";" or comment is still one statement.
  run("INSERT INTO note VALUES ('c'); -- done");
  EXPECT_EQ(count("note"), 1);
}

TEST_P(storage_database, execute_counts_changed_rows) {
  std::vector<std::int64_t> changed;
  db().transact([&](session& s) {
    changed.push_back(s.execute("CREATE TABLE tank (id TEXT PRIMARY KEY, litres BIGINT)"));
    changed.push_back(s.execute("INSERT INTO tank VALUES ('a', 1), ('b', 2), ('c', 3)"));
    changed.push_back(
        s.execute("UPDATE tank SET litres = litres + 1 WHERE litres >= ?", {std::int64_t{2}}));
    changed.push_back(s.execute("SELECT * FROM tank"));
    changed.push_back(s.execute("DELETE FROM tank WHERE id = 'nothing'"));
    changed.push_back(s.execute("INSERT INTO tank VALUES ('a', 9) ON CONFLICT (id) DO NOTHING"));
    changed.push_back(
        s.execute("INSERT INTO tank VALUES ('a', 9) ON CONFLICT (id) DO UPDATE SET litres = "
                  "excluded.litres"));
    return true;
  });
  EXPECT_EQ(changed, (std::vector<std::int64_t>{0, 3, 2, 0, 0, 0, 1}));
}

TEST_P(storage_database, returning_gives_rows_on_both_engines) {
  run("CREATE TABLE account (id TEXT PRIMARY KEY, balance BIGINT NOT NULL)");
  db().transact([](session& s) {
    auto r = s.query("INSERT INTO account VALUES (?, ?) RETURNING id, balance",
                     {std::string("a"), std::int64_t{500}});
    EXPECT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].integer("balance"), 500);
    return true;
  });
}

TEST_P(storage_database, sums_and_comparisons_read_back_the_same_way) {
  run("CREATE TABLE payment (amount BIGINT NOT NULL)");
  constexpr std::int64_t amount = 3000000000000000001;
  for (int i = 0; i < 3; ++i) run("INSERT INTO payment (amount) VALUES (?)", {amount});
  db().read([&](session& s) {
    auto r = s.query_one(
        "SELECT SUM(amount) AS total, COUNT(*) AS n, 1 = 1 AS yes, 1 = 2 AS no FROM payment");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->integer("total"), 3 * amount);  // beyond 2^53: exact or wrong
    EXPECT_EQ(r->integer("n"), 3);
    EXPECT_TRUE(r->boolean("yes"));
    EXPECT_FALSE(r->boolean("no"));
    EXPECT_EQ(r->text("yes"), "1");

    auto none = s.query_one(
        "SELECT SUM(amount) AS total, COALESCE(SUM(amount), 0) AS zero "
        "FROM payment WHERE amount < 0");
    EXPECT_EQ(none->optional_integer("total"), std::nullopt);
    EXPECT_EQ(none->integer("zero"), 0);
  });
}

TEST_P(storage_database, concurrent_read_modify_write_transactions_lose_no_update) {
  run("CREATE TABLE counter (id TEXT PRIMARY KEY, n BIGINT NOT NULL)");
  run("INSERT INTO counter (id, n) VALUES ('c', 0)");
  constexpr int threads = 4;
  constexpr int increments = 25;
  std::vector<std::thread> workers;
  workers.reserve(threads);
  std::atomic<int> failures{0};
  for (int t = 0; t < threads; ++t) {
    workers.emplace_back([&] {
      for (int i = 0; i < increments; ++i) {
        try {
          // Read, compute, write: what domain code does, and what READ
          // COMMITTED would let two transactions both do with the same value.
          db().transact([](session& s) {
            std::int64_t n = s.query_one("SELECT n FROM counter WHERE id = 'c'")->integer("n");
            s.execute("UPDATE counter SET n = ? WHERE id = 'c'", {n + 1});
            return true;
          });
        } catch (const error&) {
          ++failures;
        }
      }
    });
  }
  for (auto& w : workers) w.join();
  EXPECT_EQ(failures.load(), 0);
  db().read([](session& s) {
    EXPECT_EQ(s.query_one("SELECT n FROM counter")->integer("n"), threads * increments);
  });
}

TEST_P(storage_database, swallowed_statement_failure_is_never_reported_as_committed) {
  run("CREATE TABLE item (id TEXT PRIMARY KEY)");
  run("INSERT INTO item (id) VALUES ('taken')");
  auto attempt = [&] {
    db().transact([](session& s) {
      s.execute("INSERT INTO item (id) VALUES ('new')");
      try {
        s.execute("INSERT INTO item (id) VALUES ('taken')");
      } catch (const error&) {
        // carries on, as careless code might
      }
      return true;
    });
  };
  if (kind() == backend::sqlite) {
    // SQLite undoes only the failed statement; the rest commits.
    attempt();
    EXPECT_EQ(count("item"), 2);
  } else {
    // PostgreSQL aborts the whole transaction; saying "committed" would lose 'new' silently.
    try {
      attempt();
      ADD_FAILURE() << "reported as committed";
    } catch (const error& e) {
      EXPECT_EQ(e.kind(), failure::unique_violation) << e.what();
    }
    EXPECT_EQ(count("item"), 1);
  }
}

TEST_P(storage_database, closed_database_refuses_work) {
  db().close();
  try {
    db().read([](session& s) { s.query("SELECT 1"); });
    ADD_FAILURE() << "read after close";
  } catch (const error& e) {
    EXPECT_EQ(e.kind(), failure::other);
  }
  EXPECT_THROW(db().transact([](session&) { return true; }), error);
}

TEST_P(storage_database, second_handle_sees_committed_changes) {
  auto other = open_again();
  run("CREATE TABLE shared_note (body TEXT)");
  other->transact([](session& s) {
    s.execute("INSERT INTO shared_note VALUES ('from the other server')");
    return true;
  });
  EXPECT_EQ(count("shared_note"), 1);
}

TEST_P(storage_database, reconnects_after_the_server_drops_pooled_connections) {
  if (kind() != backend::postgresql) GTEST_SKIP() << "PostgreSQL only: SQLite has no server";
  // Fill the pool with idle connections.
  std::vector<std::thread> readers;
  readers.reserve(4);
  for (int i = 0; i < 4; ++i) {
    readers.emplace_back([&] { db().read([](session& s) { s.query("SELECT pg_sleep(0.05)"); }); });
  }
  for (auto& r : readers) r.join();

  auto admin = open_again(1);
  admin->read([](session& s) {
    s.query(
        "SELECT pg_terminate_backend(pid) FROM pg_stat_activity "
        "WHERE datname = current_database() AND pid <> pg_backend_pid()");
    // Termination is asynchronous; wait until the backends are gone.
    for (int i = 0; i < 100; ++i) {
      auto left = s.query_one(
          "SELECT COUNT(*) AS n FROM pg_stat_activity "
          "WHERE datname = current_database() AND pid <> pg_backend_pid()");
      if (left->integer("n") == 0) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    FAIL() << "terminated connections did not go away";
  });

  for (int i = 0; i < 6; ++i) {
    db().read([](session& s) { EXPECT_EQ(s.query_one("SELECT 1 AS one")->integer("one"), 1); });
  }
  run("CREATE TABLE after_restart (x BIGINT)");
  EXPECT_EQ(count("after_restart"), 0);
}

TEST(storage_open, refuses_an_unreachable_server_without_showing_the_password) {
  const char* url = "postgresql://tankora:Sup3rS%40cret@127.0.0.1:1/tankora?connect_timeout=2";
  try {
    open(url);
    ADD_FAILURE() << "opened an unreachable server";
  } catch (const error& e) {
    std::string message = e.what();
    EXPECT_EQ(e.kind(), failure::other);
    EXPECT_EQ(message.find("Sup3r"), std::string::npos) << message;
    EXPECT_NE(message.find("127.0.0.1"), std::string::npos) << message;
  }
}

TEST(storage_open, creates_the_sqlite_folder_and_checks_the_pool_size) {
  testing::scratch_database scratch(backend::sqlite);
  std::string folder = scratch.url().substr(std::string("sqlite:").size());
  folder = std::filesystem::path(folder).parent_path() / "nested" / "deeper";
  {
    auto db = open("sqlite:" + folder + "/tankora.db", 2);
    db->read([](session& s) {
      EXPECT_EQ(s.query_one("PRAGMA journal_mode")->text("journal_mode"), "wal");
      EXPECT_EQ(s.query_one("PRAGMA foreign_keys")->integer("foreign_keys"), 1);
    });
  }
  EXPECT_TRUE(std::filesystem::exists(folder + "/tankora.db"));

  try {
    open("sqlite:" + folder + "/other.db", 0);
    ADD_FAILURE() << "accepted a pool of 0";
  } catch (const error& e) {
    EXPECT_EQ(e.kind(), failure::other);
  }
  EXPECT_THROW(open("sqlite:/proc/no/such/folder/db"), error);
}

}  // namespace
}  // namespace tankora::storage

/*
 * Checks the URL helpers against tables of inputs and expected outputs, and checks that refused
 * URLs never leak their password into the error text.
 */
#include "storage/url.h"

#include <gtest/gtest.h>

namespace tankora::storage {
namespace {

TEST(parse_url, recognizes_both_backends) {
  struct test_case {
    const char* url;
    backend kind;
    const char* target;
  };
  // Each PostgreSQL target must equal its input byte for byte, query string and password included.
  const test_case cases[] = {
      {"sqlite:data/tankora.db", backend::sqlite, "data/tankora.db"},
      {"sqlite:/var/lib/tankora/db.sqlite", backend::sqlite, "/var/lib/tankora/db.sqlite"},
      {"postgresql://u@localhost/tankora", backend::postgresql, "postgresql://u@localhost/tankora"},
      {"postgres://u:pw@db:5433/t?sslmode=require", backend::postgresql,
       "postgres://u:pw@db:5433/t?sslmode=require"},
  };
  for (const auto& c : cases) {
    auto where = parse_url(c.url);
    EXPECT_EQ(where.kind, c.kind) << c.url;
    EXPECT_EQ(where.target, c.target) << c.url;
  }
}

TEST(parse_url, refuses_other_forms_without_showing_the_password) {
  // Covers an empty string, both refused SQLite forms, a foreign scheme with user-info, a pasted
  // libpq string and a bare path; each must throw error(other).
  const char* cases[] = {
      "",
      "sqlite:",
      "sqlite::memory:",
      "mysql://admin:hunter2@db/tankora",
      "host=db user=admin password=hunter2",
      "data/tankora.db",
  };
  for (const char* url : cases) {
    try {
      parse_url(url);
      ADD_FAILURE() << "accepted " << url;
    } catch (const error& e) {
      EXPECT_EQ(e.kind(), failure::other) << url;
      // Holds for the mysql case through user-info masking and for the libpq case through
      // parameter masking.
      EXPECT_EQ(std::string(e.what()).find("hunter2"), std::string::npos) << e.what();
      // This includes the two refusals raised inside the sqlite: branch.
      EXPECT_NE(std::string(e.what()).find("sqlite:"), std::string::npos)
          << "message should name the accepted forms: " << e.what();
    }
  }
}

TEST(redact_url, hides_passwords_only) {
  struct test_case {
    const char* url;
    const char* expected;
  };
  // The last cases pin the boundary and case rules: "Password=" is masked, "mypassword=" is not,
  // and parameters are masked even in a sqlite: URL.
  const test_case cases[] = {
      {"postgresql://u:secret@h:5432/db", "postgresql://u:***@h:5432/db"},
      {"postgresql://u@h/db", "postgresql://u@h/db"},
      {"postgresql://h/db", "postgresql://h/db"},
      {"postgresql://u:p%40ss@h/db", "postgresql://u:***@h/db"},
      {"postgresql://u:a@b@h/db", "postgresql://u:***@h/db"},
      {"postgresql://h/db?user=u&password=secret&sslmode=require",
       "postgresql://h/db?user=u&password=***&sslmode=require"},
      {"postgresql://h/db?Password=secret", "postgresql://h/db?Password=***"},
      {"host=h password=secret dbname=d", "host=h password=*** dbname=d"},
      {"sqlite:data/db?password=x", "sqlite:data/db?password=***"},
      {"postgresql://h/db?mypassword=x", "postgresql://h/db?mypassword=x"},
  };
  for (const auto& c : cases) EXPECT_EQ(redact_url(c.url), c.expected) << c.url;
}

TEST(url_password, finds_the_password_as_written) {
  struct test_case {
    const char* url;
    const char* expected;
  };
  // Passwords come back undecoded ("p%40ss") and may contain '@'; no password gives an empty
  // string.
  const test_case cases[] = {
      {"postgresql://u:p%40ss@h/db", "p%40ss"},
      {"postgresql://u:a@b@h/db", "a@b"},
      {"postgresql://u@h/db", ""},
      {"postgresql://h/db?sslmode=require&password=s3cret", "s3cret"},
      {"postgresql://h/db", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(url_password(c.url), c.expected) << c.url;
}

TEST(scrub, replaces_every_occurrence) {
  EXPECT_EQ(scrub("pw here and pw there", "pw"), "*** here and *** there");
  EXPECT_EQ(scrub("nothing secret", ""), "nothing secret");
  // Overlapping matches: "aa" is found at 0 and then at 3 in the partly masked "***aa", giving two
  // masks.
  EXPECT_EQ(scrub("aaaa", "aa"), "******");
}

}  // namespace
}  // namespace tankora::storage

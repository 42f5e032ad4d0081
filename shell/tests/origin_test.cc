/*
 * Table-driven checks of two origin parsers: one that accepts only a bare web origin for
 * production, and one that takes the origin of a full page address.
 */
#include "origin.h"

#include <gtest/gtest.h>

namespace tankora {
namespace {

TEST(Origin, ProductionOriginMustBeAWebOrigin) {
  struct test_case {
    const char* text;
    const char* origin;  // nullptr: refused
  };
  // Only http and https are accepted; the host is lowercased, the default port (443 or 80) and a
  // lone trailing slash are dropped, and any path beyond "/", user info, query, fragment, empty
  // host or a port above 65535 refuses the text.
  const test_case cases[] = {
      {"http://127.0.0.1:8080", "http://127.0.0.1:8080"},
      {"http://127.0.0.1:8080/", "http://127.0.0.1:8080"},
      {"https://App.Tankora.Example", "https://app.tankora.example"},
      {"https://app.tankora.example:443", "https://app.tankora.example"},
      {"http://app.tankora.example:80/", "http://app.tankora.example"},
      {"http://[::1]:8080", "http://[::1]:8080"},
      {"not a url", nullptr},
      {"", nullptr},
      {"127.0.0.1:8080", nullptr},
      {"ftp://files.example", nullptr},
      {"file:///etc/passwd", nullptr},
      {"http://", nullptr},
      {"https://app.tankora.example/dashboard", nullptr},
      {"https://user:pw@app.tankora.example", nullptr},
      {"https://app.tankora.example/?x=1", nullptr},
      {"https://app.tankora.example/#top", nullptr},
      {"http://127.0.0.1:99999", nullptr},
  };
  for (const auto& c : cases) {
    const auto origin = parse_web_origin(c.text);
    if (c.origin == nullptr) {
      // Printing the produced value shows what was wrongly accepted.
      EXPECT_FALSE(origin.has_value()) << c.text << " gave " << origin.value_or("");
    } else {
      // value_or turns a refusal into a readable mismatch instead of throwing from value().
      EXPECT_EQ(origin.value_or("(refused)"), c.origin) << c.text;
    }
  }
}

TEST(Origin, OriginOfAPageAddress) {
  struct test_case {
    const char* uri;
    const char* origin;
  };
  // Unlike parse_web_origin, origin_of keeps a custom scheme and strips path, query and fragment;
  // about: and data: addresses have no host and so give no origin.
  const test_case cases[] = {
      {"http://127.0.0.1:8080/dashboard/shifts?x=1#y", "http://127.0.0.1:8080"},
      {"tankora://localhost/index.html", "tankora://localhost"},
      {"HTTPS://Example.COM:443/a", "https://example.com"},
      {"about:blank", nullptr},
      {"data:text/html,hi", nullptr},
  };
  for (const auto& c : cases) {
    const auto origin = origin_of(c.uri);
    if (c.origin == nullptr) {
      EXPECT_FALSE(origin.has_value()) << c.uri;
    } else {
      EXPECT_EQ(origin.value_or("(none)"), c.origin) << c.uri;
    }
  }
}

}  // namespace
}  // namespace tankora

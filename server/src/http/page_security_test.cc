/*
 * Checks the page security helpers against fixed expectations: the inline-script scanner over a
 * table of small HTML snippets, the exact policy text when there are no hashes, and the header set
 * with and without https.
 */
#include "http/page_security.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace tankora::http {
namespace {

// Digests below were computed independently (Python hashlib + base64).
constexpr const char* a_hash = "'sha256-qVpDBgj7bpq5hMAcGp3AOc79J3Y1Z4HvySTwKrWDoy4='";
constexpr const char* b_hash = "'sha256-cf242PFc/kb7xD0Qzhsmd9vvRkc+cWFmbi+k+YvtdKc='";
constexpr const char* c_hash = "'sha256-uv6BXxguRKhBqgeOtcyTvppA2Vttceh37dUo7xwS8Ug='";
constexpr const char* d_hash = "'sha256-4zBr8UBpE9eDnLz2rHNIBoz7HsYVPjh/vsTpDpPSmAA='";
constexpr const char* spaced_hash = "'sha256-UoxDNeXxgJoSSCjRIy/WNvJmQWf3RQlIVX3gyp7RBFo='";

TEST(InlineScriptHashes, HashesExactlyTheInlineScriptText) {
  struct row {
    std::string_view name;
    std::string_view html;
    std::vector<std::string> expected;
  };
  // Each row names the case it covers; an empty expected list means nothing may be hashed, whether
  // because of src, a different element name, an unclosed tag or no script at all.
  const row rows[] = {
      {"plain", "<html><script>a()</script></html>", {a_hash}},
      {"external only", R"(<script type="module" src="/assets/i.js"></script>)", {}},
      {"unquoted src", "<script src=/x.js></script>", {}},
      {"src after other attributes", "<script defer crossorigin src='/x.js'></script>", {}},
      {"upper case tags", "<SCRIPT type=\"module\">b()</SCRIPT>", {b_hash}},
      {"data-src is not src", "<script data-src=\"x\">c()</script>", {c_hash}},
      {"> inside a quoted attribute", "<script data-x=\"a>b\">d()</script>", {d_hash}},
      {"whitespace kept", "<script>\n  x = 1;\n</script>", {spaced_hash}},
      {"document order, duplicates once",
       "<script>b()</script><script src=/y.js></script><script>a()</script><script>b()</script>",
       {b_hash, a_hash}},
      {"other elements named script-like", "<scripts>a()</scripts><noscript>b()</noscript>", {}},
      {"unterminated script", "<script>a()", {}},
      {"no scripts", "<p>hello</p>", {}},
  };
  // The row name is streamed into the failure message so a failing case can be told apart from the
  // others.
  for (const auto& r : rows) EXPECT_EQ(inline_script_hashes(r.html), r.expected) << r.name;
}

TEST(ContentSecurityPolicy, ListsThePageHashesAndOtherwiseOnlyOurOrigin) {
  // With no hashes, script-src holds only 'self', and the whole policy text is pinned exactly.
  EXPECT_EQ(content_security_policy({}),
            "default-src 'self'; script-src 'self'; style-src 'self' 'unsafe-inline'; "
            "img-src 'self' data: blob:; font-src 'self' data:; connect-src 'self'; "
            "frame-ancestors 'none'; base-uri 'self'; form-action 'self'");
  auto policy = content_security_policy({a_hash, b_hash});
  // Hashes must follow 'self' in the given order, separated by single spaces, and end at the
  // directive's semicolon.
  EXPECT_NE(policy.find(std::string("script-src 'self' ") + a_hash + " " + b_hash + ";"),
            std::string::npos)
      << policy;
  // The policy must never allow evaluated code.
  EXPECT_EQ(policy.find("unsafe-eval"), std::string::npos);
}

TEST(SecurityHeaders, HstsOnlyForHttpsOrigins) {
  // Both settings run in one test; every fixed header must appear either way.
  for (bool https : {false, true}) {
    header_list headers;
    add_security_headers(headers, https);
    // Returns "<absent>" for a header that was not added, so presence can be compared as a boolean
    // below.
    auto value = [&](std::string_view name) -> std::string {
      auto it = std::find_if(headers.begin(), headers.end(),
                             [&](const auto& h) { return h.first == name; });
      return it == headers.end() ? "<absent>" : it->second;
    };
    EXPECT_EQ(value("X-Content-Type-Options"), "nosniff");
    EXPECT_EQ(value("Referrer-Policy"), "strict-origin-when-cross-origin");
    EXPECT_EQ(value("X-Frame-Options"), "DENY");
    EXPECT_NE(value("Permissions-Policy").find("camera=()"), std::string::npos);
    EXPECT_NE(value("Permissions-Policy").find("microphone=()"), std::string::npos);
    // HSTS must be present exactly when https is true.
    EXPECT_EQ(value("Strict-Transport-Security") != "<absent>", https) << https;
  }
}

}  // namespace
}  // namespace tankora::http

/*
 * Table-driven tests of the five url.h functions. Each row pairs an input with its expected result
 * and is streamed into the failure message. The page_key rows include encoded dot segments and
 * slashes, which must be judged after decoding.
 */
#include "http/url.h"

#include <gtest/gtest.h>

namespace tankora::http {
namespace {

TEST(SplitTarget, SeparatesPathQueryAndDropsFragment) {
  struct row {
    std::string_view target, path, query;
  };
  // "/a?x=1?y=2" shows that only the first "?" splits; a later one stays inside the query.
  const row rows[] = {
      {"/", "/", ""},       {"/trpc/a,b?batch=1&input=x", "/trpc/a,b", "batch=1&input=x"},
      {"/a?", "/a", ""},    {"/a?x=1?y=2", "/a", "x=1?y=2"},
      {"/a#top", "/a", ""}, {"/a?x=1#top", "/a", "x=1"},
  };
  for (const auto& r : rows) {
    auto parts = split_target(r.target);
    EXPECT_EQ(parts.path, r.path) << r.target;
    EXPECT_EQ(parts.query, r.query) << r.target;
  }
}

TEST(PercentDecode, DecodesEscapesAndRefusesMalformedOnes) {
  struct row {
    std::string_view text;
    bool plus_is_space;
    std::optional<std::string> expected;
  };
  // "%%41" is refused because the first "%" is followed by "%4", and "%" is not a hex digit. "%00"
  // decodes to a single NUL byte, which percent_decode accepts and page_key rejects.
  const row rows[] = {
      {"abc", false, "abc"},
      {"%7B%220%22%3A%7B%7D%7D", false, R"({"0":{}})"},
      {"%c3%a9t%C3%A9", false, "\xC3\xA9t\xC3\xA9"},
      {"a+b", true, "a b"},
      {"a+b", false, "a+b"},
      {"a%2Bb", true, "a+b"},
      {"%00", false, std::string("\0", 1)},
      {"100%", false, std::nullopt},
      {"%4", false, std::nullopt},
      {"%zz", false, std::nullopt},
      {"%%41", false, std::nullopt},
      {"", false, ""},
  };
  for (const auto& r : rows)
    EXPECT_EQ(percent_decode(r.text, r.plus_is_space), r.expected) << r.text;
}

TEST(ParseQuery, ReadsEveryParameterAndFlagsMalformedValues) {
  // Seven "&"-separated pieces, one of them empty, give six parameters; "batch" appears twice to
  // test which occurrence find_param returns.
  auto params = parse_query("batch=1&input=%7B%7D&&flag&bad=%zz&a+b=c+d&batch=2");
  ASSERT_EQ(params.size(), 6u);
  EXPECT_EQ(params[0].key, "batch");
  EXPECT_EQ(params[0].value, "1");
  EXPECT_EQ(params[1].value, "{}");
  EXPECT_EQ(params[2].key, "flag");
  EXPECT_EQ(params[2].value, "");
  EXPECT_TRUE(params[2].well_formed);
  EXPECT_EQ(params[3].key, "bad");
  // The value stays as the raw "%zz" while the flag reports the failed decode.
  EXPECT_FALSE(params[3].well_formed);
  EXPECT_EQ(params[4].key, "a b");
  EXPECT_EQ(params[4].value, "c d");

  const query_param* first = find_param(params, "batch");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->value, "1") << "the first occurrence wins";
  EXPECT_EQ(find_param(params, "missing"), nullptr);
  EXPECT_TRUE(parse_query("").empty());
}

TEST(PageKey, ResolvesDotSegmentsAndNeverClimbsAboveTheRoot) {
  struct row {
    std::string_view path;
    std::optional<std::string> key;
  };
  // "/a/.." resolves to the empty root key while "/.." fails. "/a%2fb" decodes to "/a/b" before
  // splitting, so it gives "a/b".
  const row rows[] = {
      {"/", ""},
      {"", ""},
      {"/index.html", "index.html"},
      {"/assets/app-1a2b.js", "assets/app-1a2b.js"},
      {"//assets///app.js", "assets/app.js"},
      {"/a/./b/../c/", "a/c"},
      {"/dashboard/shifts/abc", "dashboard/shifts/abc"},
      {"/a/..", ""},
      {"/..", std::nullopt},
      {"/../etc/passwd", std::nullopt},
      {"/a/../../etc/passwd", std::nullopt},
      {"/%2e%2e/etc/passwd", std::nullopt},
      {"/%2E%2E%2Fetc%2Fpasswd", std::nullopt},
      {"/assets/%2e%2e/%2e%2e/x", std::nullopt},
      {"/a%2fb", "a/b"},
      {"/caf%C3%A9.txt", "caf\xC3\xA9.txt"},
      {"/x%00.html", std::nullopt},
      {"/bad%zz", std::nullopt},
  };
  for (const auto& r : rows) EXPECT_EQ(page_key(r.path), r.key) << r.path;
}

}  // namespace
}  // namespace tankora::http

/*
 * Table-driven tests for the two SQL text helpers. For number_placeholders they check the
 * rewritten text and the parameter count, including "?" inside literals, identifiers and both
 * comment forms. For split_statements they check the exact statement list, covering inner
 * semicolons, comment lines, trailing blanks and Windows line ends.
 */
#include "storage/sql_text.h"

#include <gtest/gtest.h>

namespace tankora::storage {
namespace {

// The count is checked along with the text, since callers rely on it to match the argument list.
TEST(number_placeholders, numbers_only_placeholders_outside_literals_and_comments) {
  struct test_case {
    const char* name;
    const char* sql;
    const char* expected;
    int parameters;
  };
  // The "beyond nine" case makes sure numbering goes to two digits rather than stopping at $9, and
  // the minus and slash cases make sure one "-" or "/" before a placeholder is not taken for a
  // comment start.
  const test_case cases[] = {
      {"none", "SELECT 1", "SELECT 1", 0},
      {"in order", "INSERT INTO t VALUES (?, ?, ?)", "INSERT INTO t VALUES ($1, $2, $3)", 3},
      {"beyond nine", "SELECT ?,?,?,?,?,?,?,?,?,?", "SELECT $1,$2,$3,$4,$5,$6,$7,$8,$9,$10", 10},
      {"string literal", "SELECT '?' , ?", "SELECT '?' , $1", 1},
      {"doubled quote", "SELECT 'it''s ?', ?", "SELECT 'it''s ?', $1", 1},
      {"quoted identifier", "SELECT ? AS \"what?\"", "SELECT $1 AS \"what?\"", 1},
      {"line comment", "SELECT ? -- is it ?\n, ?", "SELECT $1 -- is it ?\n, $2", 2},
      {"line comment at end", "SELECT ? -- ?", "SELECT $1 -- ?", 1},
      {"block comment", "SELECT /* ? */ ?", "SELECT /* ? */ $1", 1},
      {"nested block comment", "SELECT /* a /* ? */ ? */ ?", "SELECT /* a /* ? */ ? */ $1", 1},
      {"unterminated literal", "SELECT '?", "SELECT '?", 0},
      {"minus is not a comment", "SELECT 5 - ?", "SELECT 5 - $1", 1},
      {"slash is not a comment", "SELECT 6 / ?", "SELECT 6 / $1", 1},
      {"utf-8 literal", "SELECT 'été ?', ?", "SELECT 'été ?', $1", 1},
  };
  // Each case names itself in its failure message, so a broken one is easy to find in the loop
  // output.
  for (const auto& c : cases) {
    auto out = number_placeholders(c.sql);
    EXPECT_EQ(out.text, c.expected) << c.name;
    EXPECT_EQ(out.parameters, c.parameters) << c.name;
  }
}

// A "--" line with nothing after it ends no statement, and a leading comment stays attached to the
// statement that follows it.
TEST(split_statements, ends_statements_at_semicolons_closing_a_line) {
  struct test_case {
    const char* name;
    const char* script;
    std::vector<std::string> expected;
  };
  // The expected pieces have no ";" and no outer blanks but keep inner newlines and indentation as
  // written.
  const test_case cases[] = {
      {"empty", "", {}},
      {"only comments", "-- nothing here;\n\n-- at all\n", {}},
      {"two statements",
       "CREATE TABLE a (x TEXT);\nCREATE TABLE b (y TEXT);\n",
       {"CREATE TABLE a (x TEXT)", "CREATE TABLE b (y TEXT)"}},
      {"multi-line with inner semicolon",
       "CREATE TABLE a (\n  x TEXT CHECK (x <> ';'),\n  y TEXT\n);\n",
       {"CREATE TABLE a (\n  x TEXT CHECK (x <> ';'),\n  y TEXT\n)"}},
      {"comment line ending with semicolon does not split",
       "CREATE TABLE a (\n  -- one per station;\n  x TEXT\n);",
       {"CREATE TABLE a (\n  -- one per station;\n  x TEXT\n)"}},
      {"trailing blanks after semicolon", "SELECT 1;   \nSELECT 2;\t\n", {"SELECT 1", "SELECT 2"}},
      {"last statement without semicolon", "SELECT 1;\nSELECT 2\n", {"SELECT 1", "SELECT 2"}},
      {"leading comment kept with statement",
       "-- the stations\nCREATE TABLE s (id TEXT);\n",
       {"-- the stations\nCREATE TABLE s (id TEXT)"}},
      {"windows line ends", "SELECT 1;\r\nSELECT 2;\r\n", {"SELECT 1", "SELECT 2"}},
  };
  // The whole vector is compared, so extra empty pieces would fail as well as wrong splits.
  for (const auto& c : cases) {
    EXPECT_EQ(split_statements(c.script), c.expected) << c.name;
  }
}

}  // namespace
}  // namespace tankora::storage

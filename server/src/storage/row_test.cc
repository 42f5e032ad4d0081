/*
 * Unit tests for the row readers, using one-column rows built by hand. They check which number
 * texts integer() accepts and how it rounds them, that bad text throws a storage error naming the
 * column, that null gives the fallback, and that an unknown column name throws std::out_of_range.
 */
#include <gtest/gtest.h>

#include <limits>

#include "storage/database.h"

namespace tankora::storage {
namespace {

// Builds a row whose only column is named "v", so each case can set one raw value, or null, and
// read it back through the typed readers.
row single(std::optional<std::string> value) {
  auto columns = std::make_shared<const std::vector<std::string>>(std::vector<std::string>{"v"});
  return row(columns, {std::move(value)});
}

TEST(row_integer, reads_the_forms_drivers_give) {
  struct test_case {
    const char* text;
    std::int64_t expected;
  };
  // Fractions are expected to round half away from zero: "2.5" gives 3, "-2.5" gives -3 and "0.4"
  // gives 0, while ".0" and exponent forms must give the exact integer.
  const test_case cases[] = {
      {"12", 12},
      {"-7", -7},
      {"0", 0},
      {"12.0", 12},
      {"-7.000", -7},
      {"9223372036854775807", std::numeric_limits<std::int64_t>::max()},
      {"-9223372036854775808", std::numeric_limits<std::int64_t>::min()},
      // PostgreSQL's numeric sum beyond 2^53 must not pass through a double.
      {"9000000000000000003", 9000000000000000003},
      {"9000000000000000003.00", 9000000000000000003},
      {"1.0e+15", 1000000000000000},
      {"2.5", 3},
      {"-2.5", -3},
      {"0.4", 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(single(c.text).integer("v"), c.expected) << c.text;
    EXPECT_EQ(single(c.text).optional_integer("v"), c.expected) << c.text;
  }
}

TEST(row_integer, refuses_what_is_not_a_number) {
  // Besides plain junk, this refuses a leading blank (" 12"), a second point ("1.2.3") and a value
  // far past the int64 range, so no reader trims or clamps.
  const char* cases[] = {"", "abc", "12abc", "1.2.3", "t", "9223372036854775808.5e10", " 12"};
  for (const char* text : cases) {
    try {
      single(text).integer("v");
      ADD_FAILURE() << "accepted \"" << text << "\"";
    } catch (const error& e) {
      EXPECT_EQ(e.kind(), failure::other) << text;
      // The message must name the column in double quotes, so a failure can be traced to the query
      // field that held the text.
      EXPECT_NE(std::string(e.what()).find("\"v\""), std::string::npos) << e.what();
    }
  }
}

TEST(row_readers, null_gives_the_fallback) {
  auto r = single(std::nullopt);
  EXPECT_TRUE(r.is_null(0));
  EXPECT_EQ(r.integer("v", 42), 42);
  EXPECT_EQ(r.optional_integer("v"), std::nullopt);
  EXPECT_EQ(r.text("v", "none"), "none");
  EXPECT_EQ(r.optional_text("v"), std::nullopt);
  EXPECT_EQ(r.real("v", 1.5), 1.5);
  // boolean() is called without a fallback here, and null must read as false.
  EXPECT_FALSE(r.boolean("v"));
}

TEST(row_readers, real_text_and_boolean) {
  struct test_case {
    const char* text;
    double expected;
  };
  const test_case cases[] = {{"0.1", 0.1}, {"-2.5e-300", -2.5e-300}, {"12", 12}, {"1e+300", 1e300}};
  for (const auto& c : cases) EXPECT_EQ(single(c.text).real("v"), c.expected) << c.text;
  EXPECT_THROW(single("abc").real("v"), error);

  EXPECT_EQ(single("Fête").text("v"), "Fête");
  EXPECT_TRUE(single("1").boolean("v"));
  EXPECT_FALSE(single("0").boolean("v"));
}

// A column name missing from the row is expected to throw the standard out_of_range, not a storage
// error.
TEST(row_readers, unknown_column_name_throws_out_of_range) {
  EXPECT_THROW(single("1").get("missing"), std::out_of_range);
  EXPECT_THROW(single("1").integer("missing"), std::out_of_range);
}

}  // namespace
}  // namespace tankora::storage

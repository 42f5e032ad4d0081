/*
 * Table-driven checks of instant parsing, strict day parsing and the clock offset.
 */
#include <gtest/gtest.h>

#include "util/time.h"

namespace tankora::util {
namespace {

struct parse_case {
  const char* text;
  // Accepted results are compared after format_instant, so each expectation is the normalized UTC
  // text with three fraction digits.
  const char* expected;  // nullptr: refused
};

class parse_instant_test : public testing::TestWithParam<parse_case> {};

TEST_P(parse_instant_test, reads_iso_forms_and_refuses_the_rest) {
  auto [text, expected] = GetParam();
  auto parsed = parse_instant(text);
  if (expected == nullptr) {
    EXPECT_FALSE(parsed.has_value()) << text;
  } else {
    ASSERT_TRUE(parsed.has_value()) << text;
    EXPECT_EQ(format_instant(*parsed), expected);
  }
}

INSTANTIATE_TEST_SUITE_P(
    cases, parse_instant_test,
    testing::Values(parse_case{"2026-12-16T09:19:45.123Z", "2026-12-16T09:19:45.123Z"},
                    parse_case{"2026-12-16T09:19:45Z", "2026-12-16T09:19:45.000Z"},
                    parse_case{"2026-12-16T09:19:45.1Z", "2026-12-16T09:19:45.100Z"},
                    parse_case{"2026-12-16T09:19:45.123456Z", "2026-12-16T09:19:45.123Z"},
                    parse_case{"2026-12-16T01:00:00+01:00", "2026-12-16T00:00:00.000Z"},
                    parse_case{"2026-12-31T23:30:00-01:00", "2027-01-01T00:30:00.000Z"},
                    parse_case{"2026-12-16", "2026-12-16T00:00:00.000Z"},
                    parse_case{"2024-02-29", "2024-02-29T00:00:00.000Z"},
                    parse_case{"2026-02-29", nullptr}, parse_case{"2026-13-01", nullptr},
                    parse_case{"2026-12-16T24:00:00Z", nullptr},
                    parse_case{"2026-12-16T09:19:45", nullptr},
                    parse_case{"2026-12-16T09:19:45.Z", nullptr}, parse_case{"16/12/2026", nullptr},
                    parse_case{"", nullptr}, parse_case{"2026-12-16T09:19:45Zjunk", nullptr}));

TEST(day_test, parse_is_strict_and_round_trips) {
  auto day = parse_day("2026-01-05");
  ASSERT_TRUE(day.has_value());
  EXPECT_EQ(format_day(*day), "2026-01-05");
  EXPECT_FALSE(parse_day("2026-1-5").has_value());
  EXPECT_FALSE(parse_day("2026-01-05T00:00:00Z").has_value());
  // The last millisecond of a day still belongs to that day.
  EXPECT_EQ(format_day(day_of(*parse_instant("2026-01-05T23:59:59.999Z"))), "2026-01-05");
}

TEST(clock_test, offset_moves_now) {
  auto before = now();
  set_clock_offset(std::chrono::hours(49));
  auto later = now();
  // The offset is process-wide, so it is reset before asserting, which leaves later tests on the
  // real clock.
  set_clock_offset(std::chrono::milliseconds(0));
  EXPECT_GE(later - before, std::chrono::hours(49));
  // The upper bound allows up to a minute of real time between the two reads.
  EXPECT_LT(later - before, std::chrono::hours(49) + std::chrono::minutes(1));
}

}  // namespace
}  // namespace tankora::util

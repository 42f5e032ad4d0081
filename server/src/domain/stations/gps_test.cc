/*
 * Table tests for the coordinate text rules, plus a round-trip check of the stored form.
 */
#include "domain/stations/gps.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace tankora::domain::stations {
namespace {

struct gps_case {
  const char* text;
  std::optional<std::string> stored;  // nullopt: refused
};

// Each text goes through normalize_gps_text; a nullopt expectation means the text must be refused,
// and accepted ones show the trimmed stored form without '+', leading zeros or trailing zeros.
TEST(gps_test, text_is_parsed_range_checked_and_normalized) {
  const std::vector<gps_case> cases{
      {"4.0511,9.7679", "4.0511,9.7679"},
      {"4.0511, 9.7679", "4.0511,9.7679"},
      {"  12.6392,  -8.0029 ", "12.6392,-8.0029"},
      {"48.85,2.35", "48.85,2.35"},  // valid, merely outside the region
      {"+4.5,-0.25", "4.5,-0.25"},
      {"04.50,009.70", "4.5,9.7"},
      {"90,180", "90,180"},
      {"-90,-180", "-90,-180"},
      {"-0,0", "0,0"},
      {".5,5.", "0.5,5"},
      {"0.0000001,1", "0.0000001,1"},
      {"4.0511;9.7679", std::nullopt},
      {"91,0", std::nullopt},
      {"0,180.0001", std::nullopt},
      {"-90.5,0", std::nullopt},
      {"4.0511", std::nullopt},
      {"", std::nullopt},
      {"   ", std::nullopt},
      {"1,2,3", std::nullopt},
      {"1,", std::nullopt},
      {",1", std::nullopt},
      {"1e1,2", std::nullopt},
      {"inf,0", std::nullopt},
      {"nan,0", std::nullopt},
      {"0x10,0", std::nullopt},
      {"+-4,0", std::nullopt},
      {"--4,0", std::nullopt},
      {"4..1,0", std::nullopt},
      {"-,0", std::nullopt},
      {".,0", std::nullopt},
      {"4 .5,0", std::nullopt},
      {"four,nine", std::nullopt},
  };
  for (const auto& c : cases) {
    // The streamed text names the failing case in the test output.
    EXPECT_EQ(normalize_gps_text(c.text), c.stored) << "text: \"" << c.text << "\"";
  }
}

// Values such as 0.1 + 0.2 and 1e-9 have long decimal forms; the test checks that the printed text
// parses back to the identical double, not merely a close one.
TEST(gps_test, stored_text_reads_back_as_the_same_point) {
  const std::vector<gps_point> points{
      {4.0511, 9.7679}, {-33.9249, 18.4241}, {0.1 + 0.2, -179.99999999}, {1e-9, 90}};
  for (const auto& p : points) {
    auto text = to_gps_text(p);
    auto back = parse_gps_text(text);
    ASSERT_TRUE(back.has_value()) << text;
    EXPECT_EQ(back->latitude, p.latitude) << text;
    EXPECT_EQ(back->longitude, p.longitude) << text;
  }
}

}  // namespace
}  // namespace tankora::domain::stations

/*
 * Checks search and order against worked examples: folding beyond ASCII (É, Œ), accents still
 * telling "Bonabéri" from "bonaberi", and "%" and "_" matched as literal characters.
 */
#include "domain/stations/text_match.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace tankora::domain::stations {
namespace {

struct search_case {
  const char* text;
  const char* typed;
  bool found;
};

TEST(text_match_test, search_ignores_case_beyond_ascii) {
  const std::vector<search_case> cases{
      {"Station Akwa", "akwa", true},  {"Station Akwa", "STATION A", true},
      {"Bonabéri", "BONABÉRI", true},  {"ÉNERGIE DU FASO", "énergie", true},
      {"Œuvre", "œu", true},           {"Rue 1.750, Bastos", "1.750", true},
      {"Bonabéri", "bonaberi", false},  // accents still count
      {"Akwa", "bastos", false},       {"100%_Station", "0%_s", true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(contains_ignoring_case(c.text, fold_case(c.typed)), c.found)
        << c.text << " / " << c.typed;
  }
}

TEST(text_match_test, names_sort_as_a_french_reader_expects) {
  // The input is shuffled and mixes case and accents, so the sort must do more than compare bytes.
  std::vector<std::string> names{"station Zinder", "Élysée",   "Bonabéri", "bastos",
                                 "Akwa",           "Bonaberi", "Eloka"};
  std::sort(names.begin(), names.end(),
            [](const std::string& a, const std::string& b) { return compare_names(a, b) < 0; });
  // "bastos" falls among the capitalized names, "Bonaberi" comes just before "Bonabéri" and
  // "Élysée" sorts among the E names: case and accents only break ties.
  const std::vector<std::string> expected{"Akwa",  "bastos", "Bonaberi",      "Bonabéri",
                                          "Eloka", "Élysée", "station Zinder"};
  EXPECT_EQ(names, expected);
  EXPECT_EQ(compare_names("Akwa", "Akwa"), 0);
}

}  // namespace
}  // namespace tankora::domain::stations

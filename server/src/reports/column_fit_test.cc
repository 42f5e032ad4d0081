/*
 * Table-driven checks of fit_columns. Each case gives needs, weights, the available width and the
 * expected widths. Results are checked per column and for summing to the available width, within
 * 1e-9.
 */
#include "reports/column_fit.h"

#include <gtest/gtest.h>

#include <numeric>

namespace tankora::reports {
namespace {

TEST(column_fit, widths_follow_needs_then_weights) {
  struct fit_case {
    const char* name;
    std::vector<double> needs;
    std::vector<double> weights;
    double available;
    std::vector<double> widths;
  };
  // In "a column settled late", 30 fits within 150/3 and settles, then 45 fits within 120/2,
  // leaving 75 for the 200-wide column. In "nothing fits", neither need of 100 fits its share of
  // 40, so the widths are the weighted shares 10 and 30.
  const std::vector<fit_case> cases = {
      {"room to spare goes by weight", {10, 20}, {1, 3}, 110, {30, 80}},
      {"exact fit", {40, 60}, {5, 1}, 100, {40, 60}},
      {"short of room: narrow columns keep their need",
       {10, 200, 10},
       {1, 1, 1},
       120,
       {10, 100, 10}},
      {"short of room: wide columns share by weight", {10, 300, 300}, {1, 1, 3}, 110, {10, 25, 75}},
      {"a column settled late", {30, 45, 200}, {1, 1, 1}, 150, {30, 45, 75}},
      {"nothing fits", {100, 100}, {1, 3}, 40, {10, 30}},
      {"one column", {500}, {2}, 100, {100}},
  };
  for (const auto& c : cases) {
    const auto widths = fit_columns(c.needs, c.weights, c.available);
    // ASSERT ends the test on a size mismatch before the loop indexes past the end.
    ASSERT_EQ(widths.size(), c.widths.size()) << c.name;
    for (std::size_t i = 0; i < widths.size(); ++i)
      EXPECT_NEAR(widths[i], c.widths[i], 1e-9) << c.name << ", column " << i;
    // Every case, whether it fits or not, must use exactly the available width.
    EXPECT_NEAR(std::accumulate(widths.begin(), widths.end(), 0.0), c.available, 1e-9) << c.name;
  }
}

}  // namespace
}  // namespace tankora::reports

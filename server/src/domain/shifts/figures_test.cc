/*
 * Table-driven checks of the shift arithmetic: each row names its case, feeds fixed inputs to one
 * function and compares with the expected figure, and the name is streamed into the failure
 * message so a failing row can be found. The rows cover rounding of revenue, cash reconciliation,
 * the exclusive detection thresholds and the zero-sales status.
 */
#include "domain/shifts/figures.h"

#include <gtest/gtest.h>

namespace tankora::domain::shifts {
namespace {

TEST(Revenue, RoundsEachReadingToTheNearestFcfaWithHalvesUp) {
  struct row {
    const char* name;
    std::int64_t millilitres;
    std::int64_t price;
    std::int64_t revenue;
  };
  // Trace of the real-price row: 12 345 670 ml splits into 12 345 whole litres times 828 = 10 221
  // 660, and 670 ml times 828 = 554 760, plus 500, divided by 1000 = 555; the sum is 10 222 215.
  const row cases[] = {
      {"nothing sold", 0, 840, 0},
      {"whole litres", 100'000, 840, 84'000},
      {"a fraction below a half", 1'234, 1, 1},  // 1.234 FCFA
      {"exactly a half goes up", 500, 1, 1},     // 0.5 FCFA
      {"just below a half goes down", 499, 1, 0},
      {"centilitres at a real price", 12'345'670, 828, 10'222'215},  // 10 222 214.76
      {"a half at a real price", 125, 828, 104},                     // 103.5
      {"meter-sized volume does not overflow", 999'999'999'999'999, 9'000, 8'999'999'999'999'991},
      {"a negative change mirrors a positive one", -500, 1, -1},
  };
  for (const auto& c : cases) EXPECT_EQ(revenue_of(c.millilitres, c.price), c.revenue) << c.name;
}

TEST(Cash, ExpectedCashIsRevenueLessNonCashAndVarianceIsCountedLessExpected) {
  struct row {
    const char* name;
    std::int64_t revenue;
    payments paid;
    std::int64_t expected;
    std::int64_t variance;
  };
  // Mixed row: 100 000 less 25 000, 10 000 and 4 000 leaves 61 000 expected, and 60 000 counted is
  // 1 000 short.
  const row cases[] = {
      {"all cash, exact", 84'000, {84'000, 0, 0, 0}, 84'000, 0},
      {"mixed payments, short", 100'000, {60'000, 25'000, 10'000, 4'000}, 61'000, -1'000},
      {"surplus", 50'000, {50'500, 0, 0, 0}, 50'000, 500},
      {"non-cash above revenue", 10'000, {0, 12'000, 0, 0}, -2'000, 2'000},
      {"zero sales", 0, {0, 0, 0, 0}, 0, 0},
  };
  for (const auto& c : cases) {
    auto figures = reconcile(c.revenue, c.paid);
    EXPECT_EQ(figures.expected_cash, c.expected) << c.name;
    EXPECT_EQ(figures.cash_variance, c.variance) << c.name;
  }
}

TEST(Detection, ThresholdsAreExclusive) {
  struct row {
    const char* name;
    bool detected;
    bool expected;
  };
  // Each gap row starts from a last end index of 1 000 000 ml, so the second argument minus 1 000
  // 000 is the rise tested against the 50 000 ml threshold.
  const row cases[] = {
      {"gap of 51 L", is_gap(1'000'000, 1'051'000), true},
      {"gap of 50 L", is_gap(1'000'000, 1'050'000), false},
      {"gap of 50.001 L", is_gap(1'000'000, 1'050'001), true},
      {"no gap", is_gap(1'000'000, 1'000'000), false},
      {"volume -50 L", is_volume_discrepancy(-50'000), false},
      {"volume -50.001 L", is_volume_discrepancy(-50'001), true},
      {"volume +80 L", is_volume_discrepancy(80'000), true},
      {"variance at tolerance", is_monetary_discrepancy(-500, 500), false},
      {"variance beyond tolerance", is_monetary_discrepancy(-501, 500), true},
      {"surplus beyond tolerance", is_monetary_discrepancy(501, 500), true},
      {"zero tolerance", is_monetary_discrepancy(1, 0), true},
  };
  for (const auto& c : cases) EXPECT_EQ(c.detected, c.expected) << c.name;
}

TEST(Status, ZeroSalesOnlyWhenNothingWasSold) {
  EXPECT_EQ(closed_status(0), "closed_zero_sales");
  EXPECT_EQ(closed_status(1), "closed");
  // A plain check that litres sold is end minus start: 1 250 500 - 1 000 000 = 250 500 ml.
  EXPECT_EQ(litres_sold_ml(1'000'000, 1'250'500), 250'500);
}

}  // namespace
}  // namespace tankora::domain::shifts

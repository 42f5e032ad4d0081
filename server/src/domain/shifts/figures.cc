/*
 * Implements the shift arithmetic declared in figures.h as pure functions on whole millilitres and
 * whole FCFA, with no shared state. Volumes come from meter index differences, revenue is rounded
 * per reading, cash is reconciled against non-cash payments, and the detection tests compare
 * magnitudes against fixed or given thresholds with strict inequalities, so a value exactly at a
 * threshold is never a discrepancy.
 */
#include "domain/shifts/figures.h"

namespace tankora::domain::shifts {
namespace {

std::int64_t magnitude(std::int64_t v) { return v < 0 ? -v : v; }

}  // namespace

std::int64_t litres_sold_ml(std::int64_t start_index_ml, std::int64_t end_index_ml) {
  return end_index_ml - start_index_ml;
}

std::int64_t revenue_of(std::int64_t millilitres, std::int64_t price_per_liter) {
  // Negative volumes, which corrections can produce as changes, are mirrored so that rounding is
  // symmetric: -500 ml at 1 FCFA gives -1, just as 500 ml gives 1.
  if (millilitres < 0) return -revenue_of(-millilitres, price_per_liter);
  // Whole litres and the remaining millilitres apart, so that meter-sized
  // volumes times a price never overflow before the division.
  auto whole = (millilitres / 1000) * price_per_liter;
  // Adding 500 before dividing by 1000 rounds halves up: 125 ml at 828 is 103500, plus 500 is
  // 104000, divided by 1000 gives 104.
  auto part = ((millilitres % 1000) * price_per_liter + 500) / 1000;
  return whole + part;
}

cash_figures reconcile(std::int64_t revenue, const payments& paid) {
  // Expected cash goes negative when non-cash payments exceed revenue; the variance then comes out
  // positive for a zero count.
  auto expected = revenue - paid.mobile_money - paid.card - paid.other;
  return {expected, paid.counted_cash - expected};
}

std::string_view closed_status(std::int64_t total_volume_ml) {
  return total_volume_ml == 0 ? "closed_zero_sales" : "closed";
}

bool is_gap(std::int64_t last_end_index_ml, std::int64_t start_index_ml) {
  // Only a rise above the last end index counts, not a drop; exactly 50 L (50 000 ml) is not a
  // gap.
  return start_index_ml - last_end_index_ml > volume_threshold_ml;
}

bool is_volume_discrepancy(std::int64_t difference_ml) {
  return magnitude(difference_ml) > volume_threshold_ml;
}

bool is_monetary_discrepancy(std::int64_t cash_variance, std::int64_t tolerance) {
  return magnitude(cash_variance) > tolerance;
}

}  // namespace tankora::domain::shifts

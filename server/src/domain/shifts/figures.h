#pragma once
// The arithmetic of a shift: litres sold, revenue, cash reconciliation and
// the thresholds of detection. Pure functions on whole millilitres and whole
// FCFA, shared by the procedures, the corrections and the demo history.
#include <cstdint>
#include <string_view>

namespace tankora::domain::shifts {

// A gap between shifts, or a dip that disagrees with the meters, counts as a
// discrepancy only beyond this many millilitres (50 litres).
inline constexpr std::int64_t volume_threshold_ml = 50'000;
// The organization's tolerance for cash variances when it has set none.
inline constexpr std::int64_t default_cash_tolerance = 500;

// Millilitres sold between two meter indices (end - start).
std::int64_t litres_sold_ml(std::int64_t start_index_ml, std::int64_t end_index_ml);

// Revenue of `millilitres` at `price_per_liter` FCFA, rounded to the nearest
// whole FCFA with halves going up (1.5 FCFA -> 2). Each reading is rounded on
// its own and a shift's revenue is the sum of its readings' revenues, so the
// lines of a report always add up to its total.
std::int64_t revenue_of(std::int64_t millilitres, std::int64_t price_per_liter);

struct payments {
  std::int64_t counted_cash = 0;
  std::int64_t mobile_money = 0;
  std::int64_t card = 0;
  std::int64_t other = 0;
};

struct cash_figures {
  std::int64_t expected_cash;  // revenue less the non-cash amounts
  std::int64_t cash_variance;  // counted - expected; negative is a shortage
};

cash_figures reconcile(std::int64_t revenue, const payments& paid);

// "closed_zero_sales" when nothing was sold, else "closed".
std::string_view closed_status(std::int64_t total_volume_ml);

// A start index more than 50 litres above the last end index.
bool is_gap(std::int64_t last_end_index_ml, std::int64_t start_index_ml);
// A signed volume difference beyond 50 litres either way.
bool is_volume_discrepancy(std::int64_t difference_ml);
// A cash variance beyond the tolerance either way.
bool is_monetary_discrepancy(std::int64_t cash_variance, std::int64_t tolerance);

}  // namespace tankora::domain::shifts

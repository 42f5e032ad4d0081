/*
 * Enforces the shape a report table must have and throws std::invalid_argument prefixed with the
 * table's index. The message also names the column, row or cell counts at fault.
 */
#include "reports/table_check.h"

#include <cmath>
#include <stdexcept>
#include <string>

namespace tankora::reports {
namespace {

[[noreturn]] void refuse(std::size_t index, const std::string& what) {
  throw std::invalid_argument("report table " + std::to_string(index) + ": " + what);
}

}  // namespace

void check_table(const table& t, std::size_t index) {
  const std::size_t n = t.columns.size();
  if (n == 0) refuse(index, "has no columns");
  for (std::size_t c = 0; c < n; ++c) {
    const double w = t.columns[c].width;
    // isfinite rejects NaN and infinities, and the second test rejects zero and negatives.
    if (!std::isfinite(w) || w <= 0)
      refuse(index, "column " + std::to_string(c) + " width must be a positive number");
  }
  for (std::size_t r = 0; r < t.rows.size(); ++r) {
    if (t.rows[r].size() != n)
      refuse(index, "row " + std::to_string(r) + " has " + std::to_string(t.rows[r].size()) +
                        " cells for " + std::to_string(n) + " columns");
  }
  // Empty totals mean the table has no totals row, so only non-empty totals must match the column
  // count.
  if (!t.totals.empty() && t.totals.size() != n)
    refuse(index, "totals have " + std::to_string(t.totals.size()) + " cells for " +
                      std::to_string(n) + " columns");
}

}  // namespace tankora::reports

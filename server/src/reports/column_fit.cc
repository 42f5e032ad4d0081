/*
 * Splits a table's available width among its columns from their text needs and weights. With room
 * to spare, each column gets its need plus a weighted share of the surplus. When short of room, it
 * repeatedly fixes each column whose need fits within its current proportional share, then divides
 * what remains among the other columns by weight.
 */
#include "reports/column_fit.h"

#include <numeric>

namespace tankora::reports {

std::vector<double> fit_columns(const std::vector<double>& needs,
                                const std::vector<double>& weights, double available) {
  const std::size_t n = needs.size();
  std::vector<double> widths(n, 0);
  const double total_need = std::accumulate(needs.begin(), needs.end(), 0.0);
  const double total_weight = std::accumulate(weights.begin(), weights.end(), 0.0);
  if (total_need <= available) {
    for (std::size_t c = 0; c < n; ++c)
      widths[c] = needs[c] + (available - total_need) * weights[c] / total_weight;
    return widths;
  }
  // Settling a narrow column only grows the others' shares, so settled columns
  // never need revisiting: repeat until a pass settles nothing.
  std::vector<bool> settled(n, false);
  double remaining = available;
  double open_weight = total_weight;
  for (bool changed = true; changed && open_weight > 0;) {
    changed = false;
    for (std::size_t c = 0; c < n; ++c) {
      // The share uses the current remaining width and open weight, so a column settled earlier in
      // the same pass already enlarges this column's share.
      if (settled[c] || open_weight <= 0 || needs[c] > remaining * weights[c] / open_weight)
        continue;
      settled[c] = true;
      widths[c] = needs[c];
      remaining -= needs[c];
      open_weight -= weights[c];
      changed = true;
    }
  }
  for (std::size_t c = 0; c < n; ++c)
    if (!settled[c]) widths[c] = open_weight > 0 ? remaining * weights[c] / open_weight : 0;
  return widths;
}

}  // namespace tankora::reports

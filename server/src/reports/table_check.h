#pragma once
// The shape rules both renderers rely on.
#include <cstddef>

#include "reports/document.h"

namespace tankora::reports {

// Throws std::invalid_argument naming the table (by `index`), the row and the
// cell counts when a row or the totals do not hold one cell per column, when
// there are no columns, or when a column width is not a positive number.
void check_table(const table& t, std::size_t index);

}  // namespace tankora::reports

#pragma once
// How wide each column of a PDF table is drawn.
#include <vector>

namespace tankora::reports {

// `needs`: the width each column's widest text wants; `weights`: the columns'
// relative widths (all > 0). When every need fits in `available`, each column
// gets its need plus a share of what is left in proportion to its weight, so
// no text is cut. Otherwise columns whose need is below their proportional
// share get exactly their need, and the rest share the remainder by weight
// (their long texts are ellipsised). The result always sums to `available`.
std::vector<double> fit_columns(const std::vector<double>& needs,
                                const std::vector<double>& weights, double available);

}  // namespace tankora::reports

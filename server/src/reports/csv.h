#pragma once
// CSV text of one table, per RFC 4180: UTF-8 as given (no byte-order mark),
// every record ended by CR LF, fields separated by commas. A field holding a
// comma, a double quote, a CR or a LF is enclosed in double quotes with each
// inner double quote doubled; other fields are written as they are. The first
// record holds the column titles, the totals row (when present) comes last.
// The table's own title is not written.
#include <string>

#include "reports/document.h"

namespace tankora::reports {

// Throws std::invalid_argument when the table has no columns or a row (or the
// totals) does not hold one cell per column: the caller built it wrong.
std::string to_csv(const table& t);

}  // namespace tankora::reports

#pragma once
// The result every report procedure gives: {data, filename, format}, with the
// CSV text or the PDF bytes in Base64 as `data`, and "" as `data` when the
// period holds nothing to report.
#include <boost/json/value.hpp>
#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "reports/document.h"
#include "rpc/input.h"
#include "util/time.h"

namespace tankora::domain::reports {

enum class file_format { csv, pdf };

// The period and format every period report takes: `dateFrom`, `dateTo`
// (ISO 8601; dateTo not before dateFrom) and `format` ("pdf", or "csv" /
// absent for CSV). nullopt when the input is refused (the reader holds why).
struct period_request {
  util::instant from;
  util::instant to;
  file_format format;
};
std::optional<period_request> read_period_request(rpc::input& in);

// The document as CSV (its table `csv_table` alone) or PDF, named
// "<name>_<from>_<to>.<csv|pdf>". `empty` gives data "" with the same name.
boost::json::value answer(const tankora::reports::document& d, std::size_t csv_table,
                          const period_request& period, std::string_view name, bool empty);

}  // namespace tankora::domain::reports

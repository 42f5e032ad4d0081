#pragma once
// The shift report: every shift started within the period, with litres sold,
// fuels dispensed, revenue and cash variance, then totals per operator and
// per fuel (PDF), in the organization's language. Instants are shown in UTC:
// organizations keep no time zone.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "reports/document.h"
#include "rpc/access.h"
#include "storage/database.h"
#include "util/time.h"

namespace tankora::domain::reports {

struct shift_line {
  util::instant started_at;
  std::optional<util::instant> ended_at;
  std::string station;
  std::string pump;
  std::string operator_name;
  std::string status;
  bool corrected = false;
  std::vector<std::string> fuels;  // in reading order, each once
  // Per fuel: litres (ml) and revenue, for the fuel table.
  std::vector<std::pair<std::string, std::pair<std::int64_t, std::int64_t>>> by_fuel;
  std::optional<std::int64_t> volume_ml;  // null while open
  std::optional<std::int64_t> revenue;
  std::optional<std::int64_t> cash_variance;
};

// The caller's shifts (organization and station scope) started from `from`
// to `to`, both included, oldest first.
std::vector<shift_line> load_shift_lines(storage::session& s, const rpc::caller& who,
                                         util::instant from, util::instant to);

// Table 0 lists the shifts with a totals row (the CSV); table 1 the totals
// per operator; table 2 per fuel.
tankora::reports::document shift_report_document(const std::vector<shift_line>& lines,
                                                 const std::string& organization,
                                                 tankora::reports::language lang,
                                                 util::instant from, util::instant to,
                                                 util::instant generated_at);

}  // namespace tankora::domain::reports

#pragma once
#include "rpc/procedure.h"

namespace tankora::domain::reports {

// Report files, built on demand and answered as {data, filename, format}
// (answer.h); `data` is "" when the period holds nothing.
//   report.shiftReport {dateFrom, dateTo, format?: "pdf"|"csv"} for
//     shift_supervisor, station_manager, regional_manager, proprietor and
//     accountant (canViewShifts or canViewReports): the shifts started in
//     the period within the caller's stations; filename
//     "rapport-des-quarts_<from>_<to>.<ext>" ("shift-report_..." in English).
void register_procedures(rpc::registry& procedures);

}  // namespace tankora::domain::reports

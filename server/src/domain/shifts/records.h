#pragma once
// Opening, closing and correcting shifts in storage, with the detection of
// discrepancies that goes with them. These functions know nothing of who
// calls: the procedures check rights and scope first, record the audit trail
// and raise notifications; the demo history calls them directly with its own
// instants. Each runs inside the caller's transaction and writes nothing when
// it refuses (every check comes before the first write).
//
// Refusals name the input field the way the procedures receive it
// ("nozzleReadings[1].endIndex: ..."), so the procedures pass them on as is.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "domain/shifts/figures.h"
#include "rpc/result.h"
#include "storage/database.h"
#include "util/time.h"

namespace tankora::domain::shifts {

// One meter index given for one nozzle; `index_ml` is a start, end or
// corrected end index depending on the call.
struct index_entry {
  std::string nozzle_id;
  std::int64_t index_ml;
};

// A discrepancy written by one of the calls below.
struct detection {
  std::string id;
  std::string type;  // gap, volume, monetary
  std::string station_id;
  std::optional<std::string> nozzle_id;
  std::optional<std::string> tank_id;
  std::optional<std::string> fuel_type;
  std::int64_t expected_value;  // millilitres (gap, volume) or FCFA (monetary)
  std::int64_t actual_value;
  std::int64_t difference;  // actual - expected
};

struct open_request {
  std::string organization_id;
  std::string pump_id;
  std::string employee_id;
  std::optional<std::string> recorded_by;
  std::vector<index_entry> start_indices;  // one per nozzle of the pump
  util::instant at;
};

struct opened {
  std::string shift_id;
  std::string station_id;
  std::vector<std::int64_t> prices;  // per nozzle of the pump, in its order
  std::vector<detection> detections;
};

// Refuses: an unknown pump (NOT_FOUND "Pump not found"); a pump with an open
// shift (CONFLICT); readings that are not exactly one per nozzle of the pump;
// a start index below the nozzle's last end index; a fuel without a price in
// force at `at` at the station (PRECONDITION_FAILED). Detects gaps: a start
// index more than 50 litres above the nozzle's last end index.
rpc::result<opened> open_shift(storage::session& s, const open_request& r);

struct tank_dip {
  std::string tank_id;
  std::int64_t opening_ml;
  std::int64_t closing_ml;
};

struct close_request {
  std::string organization_id;
  std::string shift_id;
  std::optional<std::string> recorded_by;
  std::vector<index_entry> end_indices;  // one per reading of the shift
  payments paid;
  std::optional<std::string> notes;
  std::vector<tank_dip> dips;  // tanks the shift's nozzles draw from
  util::instant at;
};

struct closed {
  std::string status;
  std::vector<detection> detections;
};

// Computes each reading's litres and revenue (at the price stored at opening,
// which is the price in force when the shift started), the totals and cash
// figures; lowers each tank by what its nozzles drew (never below zero) and
// moves each nozzle's current index to its end index. Refuses: an unknown
// shift (NOT_FOUND "Shift not found"); a shift already closed (CONFLICT);
// readings not exactly one per reading of the shift; an end index below the
// start index; a dip on a tank the shift did not draw from, given twice, or
// above the tank's capacity. Detects volume differences (dips against litres
// sold, beyond 50 litres) and cash variances beyond the organization's
// tolerance.
rpc::result<closed> close_shift(storage::session& s, const close_request& r);

struct correct_request {
  std::string organization_id;
  std::string shift_id;
  std::optional<std::string> corrected_by;
  std::vector<index_entry> end_indices;  // one per reading of the shift
  std::string reason;
  util::instant at;
};

// What a correction changed, for the audit trail.
struct corrected {
  std::int64_t volume_before_ml;
  std::int64_t volume_after_ml;
  std::int64_t revenue_before;
  std::int64_t revenue_after;
  std::string status;
};

inline constexpr auto correction_window = std::chrono::hours(48);

// Replaces the end indices of a closed shift, once, within 48 hours of its
// end: recomputes readings, totals and cash figures from the stored counted
// and non-cash amounts, adjusts each tank by the change in litres drawn, and
// moves a nozzle's current index along when no later shift has read it.
// Refuses (PRECONDITION_FAILED): an open shift, a shift already corrected,
// one that ended more than 48 hours before `at`; and (BAD_REQUEST) readings
// not matching the shift's or below their start index.
rpc::result<corrected> correct_shift(storage::session& s, const correct_request& r);

// Whether `user_id` is an active member of the organization holding a role
// that works shifts (pompist, cashier, shift_supervisor, station_manager,
// regional_manager, proprietor) for `station_id` or for every station.
bool may_work_at(storage::session& s, const std::string& organization_id,
                 const std::string& station_id, const std::string& user_id);

}  // namespace tankora::domain::shifts

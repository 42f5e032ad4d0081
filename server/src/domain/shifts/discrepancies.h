#pragma once
// Writing the discrepancies that shift work detects, and telling the
// station's managers about them.
#include <optional>
#include <string>
#include <vector>

#include "domain/shifts/records.h"
#include "storage/database.h"
#include "util/time.h"

namespace tankora::domain::shifts {

// Where a detection was made; see the discrepancy table for the fields.
struct discrepancy_context {
  std::string organization_id;
  std::string shift_id;
  std::optional<std::string> previous_shift_id;
  std::optional<std::string> employee_id;
  std::string entity_type;  // nozzle, tank, shift
  std::string entity_id;
  std::string unit;  // "L" (values in millilitres) or "FCFA"
  util::instant at;
};

// Inserts a pending discrepancy and returns its id.
std::string record_discrepancy(storage::session& s, const discrepancy_context& where,
                               const detection& what);

// Notifies (type "discrepancy_pending") the station managers bound to the
// station or to the whole organization, the regional managers and the
// proprietors, once per detection, in the organization's language.
void notify_managers(storage::session& s, const std::string& organization_id,
                     const std::vector<detection>& detections);

}  // namespace tankora::domain::shifts

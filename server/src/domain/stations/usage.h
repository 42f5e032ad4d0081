#pragma once
// Whether records refer to a piece of equipment, which then may not be
// removed: a shift's history must keep the pump, nozzles and tanks it counted,
// and a delivery the tank it filled.
#include <string_view>

#include "storage/database.h"

namespace tankora::domain::stations {

enum class equipment { tank, pump, nozzle };

// tank: a reading or a dip on the tank, a reading on one of its nozzles, or a
//       shift on a pump drawing from it;
// pump: a shift on the pump, or a reading on one of its nozzles;
// nozzle: a reading on the nozzle.
bool equipment_in_use(storage::session& s, equipment kind, std::string_view id);

// Whether fuel deliveries into the tank are recorded.
bool tank_has_deliveries(storage::session& s, std::string_view tank_id);

}  // namespace tankora::domain::stations

/*
 * Answers whether shift or delivery records refer to a tank, pump or nozzle. Each answer is one
 * existence query that stops at the first row (LIMIT 1 applies to the whole UNION ALL). The
 * branches cover direct references and references made through a nozzle or through the pump a
 * nozzle hangs on.
 */
#include "domain/stations/usage.h"

#include <string>

namespace tankora::domain::stations {

bool equipment_in_use(storage::session& s, equipment kind, std::string_view id) {
  std::string key(id);
  switch (kind) {
    case equipment::nozzle:
      return s.query_one("SELECT 1 AS used FROM shift_reading WHERE nozzle_id = ? LIMIT 1", {key})
          .has_value();
    case equipment::pump:
      return s
          .query_one(
              "SELECT 1 AS used FROM shift WHERE pump_id = ? "
              "UNION ALL SELECT 1 AS used FROM shift_reading r "
              "JOIN nozzle n ON n.id = r.nozzle_id WHERE n.pump_id = ? LIMIT 1",
              {key, key})
          .has_value();
    case equipment::tank:
      // The last branch counts a shift on any pump that has a nozzle drawing from this tank, even
      // when no reading names that nozzle.
      return s
          .query_one(
              "SELECT 1 AS used FROM shift_reading WHERE tank_id = ? "
              "UNION ALL SELECT 1 AS used FROM shift_tank_dip WHERE tank_id = ? "
              "UNION ALL SELECT 1 AS used FROM shift_reading r "
              "JOIN nozzle n ON n.id = r.nozzle_id WHERE n.tank_id = ? "
              "UNION ALL SELECT 1 AS used FROM shift h "
              "JOIN nozzle n ON n.pump_id = h.pump_id WHERE n.tank_id = ? LIMIT 1",
              {key, key, key, key})
          .has_value();
  }
  // Reached only for a value outside the three enumerators, which is then reported as not in use.
  return false;
}

bool tank_has_deliveries(storage::session& s, std::string_view tank_id) {
  return s
      .query_one("SELECT 1 AS used FROM delivery WHERE tank_id = ? LIMIT 1", {std::string(tank_id)})
      .has_value();
}

}  // namespace tankora::domain::stations

#pragma once
// Fuel price periods. A station sells each fuel type at one price at a time;
// a change never rewrites a price, it closes the period in force and opens a
// new one, so past sales keep the price they were made at.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "storage/database.h"
#include "util/time.h"

namespace tankora::domain::prices {

struct period {
  std::string id;
  std::string fuel_type;
  std::int64_t price_per_liter;
  std::string effective_from;
  std::optional<std::string> effective_until;
};

// Closes the period in force for the station's fuel type (its effective_until
// becomes the new period's effective_from) and opens a new one from `at`, or
// from one millisecond after the closed period began when `at` is not later,
// so periods never overlap and newest-first order is never a tie. Call inside
// a transaction; the station must be the organization's.
period open_period(storage::session& s, std::string_view organization_id,
                   std::string_view station_id, std::string_view fuel_type,
                   std::int64_t price_per_liter, const std::optional<std::string>& created_by,
                   util::instant at);

// The periods in force for a station, one per fuel type (the latest, should
// older data hold two), in essence, diesel, super order.
std::vector<period> current_periods(storage::session& s, std::string_view station_id);

}  // namespace tankora::domain::prices

#pragma once
// The audit trail: every change a procedure makes is recorded in the same
// transaction as the change itself, so the trail never disagrees with the data.
#include <boost/json/object.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "rpc/access.h"
#include "storage/database.h"

namespace tankora::domain::audit {

struct change {
  std::string_view action;       // "station.create", "fuelPrice.update", ...
  std::string_view entity_type;  // "station", "tank", ...
  std::optional<std::string> entity_id;
  boost::json::object details;  // what changed; never secrets
};

void record(storage::session& s, const rpc::caller& who, const change& what);

// For changes made by the service itself (demo seed, scheduled work).
void record_system(storage::session& s, const std::optional<std::string>& organization_id,
                   const change& what);

}  // namespace tankora::domain::audit

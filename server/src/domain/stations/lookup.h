#pragma once
// Finding a station or a piece of its equipment on behalf of a caller. Only
// what belongs to the caller's organization and to a station within the
// caller's scope is found; anything else reads as absent, so a foreign
// identifier behaves exactly like an unknown one.
#include <optional>
#include <string>
#include <string_view>

#include "rpc/access.h"
#include "storage/database.h"

namespace tankora::domain::stations {

struct station_ref {
  std::string id;
  std::string organization_id;
  std::string name;
  bool is_active;
};

struct tank_ref {
  std::string id;
  std::string station_id;
  std::string fuel_type;
  std::int64_t capacity_ml;
  std::int64_t current_volume_ml;
};

struct pump_ref {
  std::string id;
  std::string station_id;
  std::optional<std::string> label;
};

struct nozzle_ref {
  std::string id;
  std::string station_id;
  std::string pump_id;
  std::string tank_id;
};

std::optional<station_ref> find_station(storage::session& s, const rpc::caller& who,
                                        std::string_view id);
std::optional<tank_ref> find_tank(storage::session& s, const rpc::caller& who, std::string_view id);
std::optional<pump_ref> find_pump(storage::session& s, const rpc::caller& who, std::string_view id);
std::optional<nozzle_ref> find_nozzle(storage::session& s, const rpc::caller& who,
                                      std::string_view id);

}  // namespace tankora::domain::stations

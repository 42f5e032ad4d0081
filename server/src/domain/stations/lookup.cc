/*
 * Finders that load a station, tank, pump or nozzle by id for a caller. Each returns nullopt when
 * the caller has no organization, when no row matches both the id and that organization, or when
 * the row's station is outside what the caller may see. Handlers answer not found for nullopt, so
 * a foreign id looks unknown. Equipment rows carry their station id, so if_visible applies one
 * station check to all three equipment kinds.
 */
#include "domain/stations/lookup.h"

namespace tankora::domain::stations {
namespace {

// Every row found is of the caller's organization; this adds the station scope.
template <class T>
std::optional<T> if_visible(const rpc::caller& who, std::optional<T> found) {
  if (found && !who.may_see_station(found->station_id)) return std::nullopt;
  return found;
}

}  // namespace

std::optional<station_ref> find_station(storage::session& s, const rpc::caller& who,
                                        std::string_view id) {
  // A caller without an organization finds nothing, and no query runs.
  if (!who.organization_id) return std::nullopt;
  auto r = s.query_one(
      "SELECT id, organization_id, name, is_active FROM station WHERE id = ? AND organization_id = "
      "?",
      {std::string(id), *who.organization_id});
  // For a station the id checked is its own id, so if_visible is not needed here.
  if (!r || !who.may_see_station(r->text("id"))) return std::nullopt;
  return station_ref{r->text("id"), r->text("organization_id"), r->text("name"),
                     r->boolean("is_active")};
}

std::optional<tank_ref> find_tank(storage::session& s, const rpc::caller& who,
                                  std::string_view id) {
  if (!who.organization_id) return std::nullopt;
  auto r = s.query_one(
      "SELECT id, station_id, fuel_type, capacity_ml, current_volume_ml FROM tank "
      "WHERE id = ? AND organization_id = ?",
      {std::string(id), *who.organization_id});
  if (!r) return std::nullopt;
  // Quantities stay in stored millilitres; handlers convert them with litres() for answers and
  // audit entries.
  return if_visible(who, std::optional<tank_ref>(
                             tank_ref{r->text("id"), r->text("station_id"), r->text("fuel_type"),
                                      r->integer("capacity_ml"), r->integer("current_volume_ml")}));
}

std::optional<pump_ref> find_pump(storage::session& s, const rpc::caller& who,
                                  std::string_view id) {
  if (!who.organization_id) return std::nullopt;
  auto r =
      s.query_one("SELECT id, station_id, label FROM pump WHERE id = ? AND organization_id = ?",
                  {std::string(id), *who.organization_id});
  if (!r) return std::nullopt;
  // label is read as optional text because a pump may have none.
  return if_visible(who, std::optional<pump_ref>(pump_ref{r->text("id"), r->text("station_id"),
                                                          r->optional_text("label")}));
}

std::optional<nozzle_ref> find_nozzle(storage::session& s, const rpc::caller& who,
                                      std::string_view id) {
  if (!who.organization_id) return std::nullopt;
  auto r = s.query_one(
      "SELECT id, station_id, pump_id, tank_id FROM nozzle WHERE id = ? AND organization_id = ?",
      {std::string(id), *who.organization_id});
  if (!r) return std::nullopt;
  return if_visible(who,
                    std::optional<nozzle_ref>(nozzle_ref{r->text("id"), r->text("station_id"),
                                                         r->text("pump_id"), r->text("tank_id")}));
}

}  // namespace tankora::domain::stations

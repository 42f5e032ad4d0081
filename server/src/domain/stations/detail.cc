/*
 * Assembles the JSON for one station's page. It holds the station's own fields, the number of
 * active members with a role at the station, its current fuel prices, its tanks, and its pumps,
 * each carrying its nozzles. Access is decided once by find_station, and the later queries filter
 * by station id alone. Millilitre columns become litres through litres, which keeps whole amounts
 * as integers.
 */
#include "domain/stations/detail.h"

#include <boost/json.hpp>
#include <map>

#include "domain/prices/periods.h"
#include "domain/stations/lookup.h"

namespace tankora::domain::stations {
namespace json = boost::json;

namespace {

json::value text_or_null(const std::optional<std::string>& v) {
  return v ? json::value(*v) : json::value(nullptr);
}

// Each period from prices::current_periods becomes one entry with its id, fuel type and price per
// litre.
json::array current_prices(storage::session& s, const std::string& station_id) {
  json::array out;
  for (const auto& p : prices::current_periods(s, station_id))
    out.push_back(json::object{
        {"id", p.id}, {"fuelType", p.fuel_type}, {"pricePerLiter", p.price_per_liter}});
  return out;
}

}  // namespace

json::value litres(std::int64_t millilitres) {
  // 12000 ml gives the integer 12 and 12500 gives the double 12.5. For -1500 the remainder is
  // -500, not zero, so negative amounts also take the double path and give -1.5.
  if (millilitres % 1000 == 0) return millilitres / 1000;
  return static_cast<double>(millilitres) / 1000.0;
}

std::optional<json::object> station_detail(storage::session& s, const rpc::caller& who,
                                           std::string_view id) {
  // The result is nullopt when find_station finds no such station for this caller. The select
  // below then looks the station up by id alone.
  if (!find_station(s, who, id)) return std::nullopt;
  const std::string station_id(id);
  auto station = s.query_one(
      "SELECT id, name, location, phone, gps_coordinates, is_active, created_at FROM station "
      "WHERE id = ?",
      {station_id});
  if (!station) return std::nullopt;

  // Members who hold a role entry bound to this station, each counted once.
  auto assigned = s.query_one(
                       "SELECT COUNT(DISTINCT r.user_id) AS n FROM member_role r "
                       "JOIN membership m ON m.user_id = r.user_id "
                       "WHERE r.organization_id = ? AND r.station_id = ? AND m.is_active = 1",
                       {*who.organization_id, station_id})
                      ->integer("n");

  json::array tanks;
  for (const auto& r : s.query("SELECT id, fuel_type, capacity_ml, current_volume_ml FROM tank "
                               "WHERE station_id = ? ORDER BY position, id",
                               {station_id}))
    tanks.push_back(json::object{{"id", r.text("id")},
                                 {"fuelType", r.text("fuel_type")},
                                 {"capacity", litres(r.integer("capacity_ml"))},
                                 {"currentVolume", litres(r.integer("current_volume_ml"))}});

  // One query fetches every nozzle of the station, grouped by pump id. Each list keeps the query's
  // position order. The inner join on tank leaves out a nozzle whose tank row is missing.
  std::map<std::string, json::array> nozzles_of;
  for (const auto& r :
       s.query("SELECT n.id, n.pump_id, n.tank_id, t.fuel_type, n.current_index_ml FROM nozzle n "
               "JOIN tank t ON t.id = n.tank_id WHERE n.station_id = ? ORDER BY n.position, n.id",
               {station_id}))
    nozzles_of[r.text("pump_id")].push_back(
        json::object{{"id", r.text("id")},
                     {"tankId", r.text("tank_id")},
                     {"fuelType", r.text("fuel_type")},
                     {"currentIndex", litres(r.integer("current_index_ml"))}});

  json::array pumps;
  for (const auto& r : s.query(
           "SELECT id, label FROM pump WHERE station_id = ? ORDER BY position, id", {station_id})) {
    // Each pump id appears once, so its nozzle list can be moved out of the map. A pump without
    // nozzles gets an empty array. Nozzles whose pump is not listed here are never sent.
    auto pump_id = r.text("id");
    auto found = nozzles_of.find(pump_id);
    pumps.push_back(json::object{
        {"id", pump_id},
        {"label", text_or_null(r.optional_text("label"))},
        {"nozzles", found == nozzles_of.end() ? json::array{} : std::move(found->second)}});
  }

  return json::object{{"id", station->text("id")},
                      {"name", station->text("name")},
                      {"location", station->text("location")},
                      {"phone", text_or_null(station->optional_text("phone"))},
                      {"gpsCoordinates", text_or_null(station->optional_text("gps_coordinates"))},
                      {"isActive", station->boolean("is_active")},
                      {"createdAt", station->text("created_at")},
                      {"assignedUserCount", assigned},
                      // Suppliers are not stored yet; the page only asks whether there are none.
                      {"supplierCount", 0},
                      {"currentPrices", current_prices(s, station_id)},
                      {"tanks", std::move(tanks)},
                      {"pumps", std::move(pumps)}};
}

}  // namespace tankora::domain::stations

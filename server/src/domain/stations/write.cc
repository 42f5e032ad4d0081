/*
 * Handles station.create, station.update and station.deactivate. Each handler reads all its input
 * first and returns the gathered errors before touching the database. It then runs its writes and
 * an audit record inside one rpc::in_transaction call. create inserts the station, then its tanks,
 * pumps with their nozzles and opening price periods, and answers with the station detail. update
 * and deactivate first look the station up through find_station and answer NOT_FOUND when it is
 * not found for this user.
 */
#include <boost/json.hpp>

#include "domain/audit/audit.h"
#include "domain/prices/periods.h"
#include "domain/stations/detail.h"
#include "domain/stations/fuel_types.h"
#include "domain/stations/handlers.h"
#include "domain/stations/lookup.h"
#include "domain/stations/station_input.h"
#include "rpc/transaction.h"
#include "util/ids.h"
#include "util/time.h"

namespace tankora::domain::stations::handlers {
namespace json = boost::json;

namespace {

// Capacity is in whole litres here and is stored in millilitres.
struct new_tank {
  std::string fuel_type;
  std::int64_t capacity;
};

// tank_indexes are positions in the request's tanks array; they become tank ids only once the
// tanks have been inserted.
struct new_pump {
  std::optional<std::string> label;
  std::vector<std::size_t> tank_indexes;
};

struct new_price {
  std::string fuel_type;
  std::int64_t price_per_liter;
};

// Lets audit payloads show an absent phone or GPS value as null instead of leaving the key out.
json::value text_or_null(const std::optional<std::string>& v) {
  return v ? json::value(*v) : json::value(nullptr);
}

rpc::error station_not_found() { return rpc::error::not_found("Station not found"); }

}  // namespace

answer create(rpc::context& ctx, rpc::input& in) {
  auto fields = read_station_fields(in);

  std::vector<new_tank> tanks;
  // Each tank element is read into its own sub-input t, and absorb carries t's failures into in so
  // the check before the transaction sees them. Invalid elements are still pushed, but they are
  // never written because the handler returns first.
  for (auto& t : in.objects("tanks", 0, 50)) {
    auto fuel = read_fuel_type(t, "fuelType");
    auto capacity = read_capacity(t, "capacity");
    in.absorb(t);
    tanks.push_back({fuel, capacity});
  }

  std::vector<new_pump> pumps;
  for (auto& p : in.objects("pumps", 0, 50)) {
    new_pump pump{p.optional_text("label", {.max = 100}), {}};
    for (auto& n : p.objects("nozzles", 1, 20)) {
      // The range check runs only when the integer itself was valid, so one bad value yields one
      // message. With two tanks, tankIndex 2 fails because 2 >= 2.
      auto index = n.integer("tankIndex", {.min = 0});
      if (n.ok() && static_cast<std::size_t>(index) >= tanks.size())
        n.fail("tankIndex",
               "Nozzle must draw from one of the station's tanks (a position from 0 in "
               "tanks)");
      p.absorb(n);
      // Pushed even after a failure; nothing uses it because in.ok() will be false.
      pump.tank_indexes.push_back(static_cast<std::size_t>(index));
    }
    in.absorb(p);
    pumps.push_back(std::move(pump));
  }

  std::vector<new_price> prices;
  for (auto& p : in.objects("fuelPrices", 0, 10)) {
    auto fuel = read_fuel_type(p, "fuelType");
    auto price = p.integer("pricePerLiter", {.min = 1});
    // Each price is compared with every earlier entry, so the second entry with a given fuelType
    // fails. The p.ok() check stops a second message for the same element.
    for (const auto& earlier : prices)
      if (p.ok() && earlier.fuel_type == fuel) p.fail("fuelType", "has a price given twice");
    in.absorb(p);
    prices.push_back({fuel, price});
  }
  if (!in.ok()) return in.error();

  return rpc::in_transaction<json::value>(
      ctx.db, [&](storage::session& s) -> rpc::result<json::value> {
        const auto& who = ctx.user();
        const auto& organization_id = ctx.organization_id();
        // One instant serves every created_at, updated_at and price period of this station.
        auto now = util::now();
        auto now_text = util::format_instant(now);
        auto station_id = util::new_id();
        s.execute(
            "INSERT INTO station (id, organization_id, name, location, phone, gps_coordinates, "
            "is_active, created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?, 1, ?, ?)",
            {station_id, organization_id, fields.name, fields.location,
             storage::nullable(fields.phone), storage::nullable(fields.gps_coordinates), now_text,
             now_text});

        std::vector<std::string> tank_ids;
        for (std::size_t i = 0; i < tanks.size(); ++i) {
          tank_ids.push_back(util::new_id());
          // 20,000 litres are stored as 20,000,000 ml. Positions follow array order starting at 1,
          // and the current volume starts at 0.
          s.execute(
              "INSERT INTO tank (id, organization_id, station_id, fuel_type, capacity_ml, "
              "current_volume_ml, position, created_at) VALUES (?, ?, ?, ?, ?, 0, ?, ?)",
              {tank_ids.back(), organization_id, station_id, tanks[i].fuel_type,
               tanks[i].capacity * 1000, static_cast<std::int64_t>(i + 1), now_text});
        }

        std::size_t nozzle_count = 0;
        for (std::size_t i = 0; i < pumps.size(); ++i) {
          auto pump_id = util::new_id();
          s.execute(
              "INSERT INTO pump (id, organization_id, station_id, label, position, created_at) "
              "VALUES (?, ?, ?, ?, ?, ?)",
              {pump_id, organization_id, station_id, storage::nullable(pumps[i].label),
               static_cast<std::int64_t>(i + 1), now_text});
          // Nozzle positions start again at 1 on each pump. Indexing tank_ids is in range because
          // every tankIndex was checked against tanks.size() before the transaction.
          for (std::size_t j = 0; j < pumps[i].tank_indexes.size(); ++j) {
            s.execute(
                "INSERT INTO nozzle (id, organization_id, station_id, pump_id, tank_id, "
                "current_index_ml, position, created_at) VALUES (?, ?, ?, ?, ?, 0, ?, ?)",
                {util::new_id(), organization_id, station_id, pump_id,
                 tank_ids[pumps[i].tank_indexes[j]], static_cast<std::int64_t>(j + 1), now_text});
            ++nozzle_count;
          }
        }

        json::array price_details;
        for (const auto& p : prices) {
          prices::open_period(s, organization_id, station_id, p.fuel_type, p.price_per_liter,
                              who.user_id, now);
          price_details.push_back(
              json::object{{"fuelType", p.fuel_type}, {"pricePerLiter", p.price_per_liter}});
        }

        // The audit entry keeps counts and prices but not the new equipment ids.
        audit::record(s, who,
                      {"station.create", "station", station_id,
                       json::object{{"name", fields.name},
                                    {"location", fields.location},
                                    {"tanks", static_cast<std::int64_t>(tanks.size())},
                                    {"pumps", static_cast<std::int64_t>(pumps.size())},
                                    {"nozzles", static_cast<std::int64_t>(nozzle_count)},
                                    {"fuelPrices", std::move(price_details)}}});
        // The detail is read in the same session, so it sees the rows just inserted. If it comes
        // back empty, the answer is only the new id.
        auto detail = station_detail(s, who, station_id);
        if (!detail) return json::value(json::object{{"id", station_id}});
        return json::value(std::move(*detail));
      });
}

answer update(rpc::context& ctx, rpc::input& in) {
  auto id = in.id("id");
  auto fields = read_station_fields(in);
  if (!in.ok()) return in.error();
  return rpc::in_transaction<json::value>(
      ctx.db, [&](storage::session& s) -> rpc::result<json::value> {
        if (!find_station(s, ctx.user(), id)) return station_not_found();
        // The old values are read before the UPDATE so the audit entry can show both sides.
        auto before = s.query_one(
            "SELECT name, location, phone, gps_coordinates FROM station WHERE id = ?", {id});
        s.execute(
            "UPDATE station SET name = ?, location = ?, phone = ?, gps_coordinates = ?, "
            "updated_at = ? WHERE id = ?",
            {fields.name, fields.location, storage::nullable(fields.phone),
             storage::nullable(fields.gps_coordinates), util::format_instant(util::now()), id});
        // before and after are recorded in full, even when nothing changed.
        audit::record(
            s, ctx.user(),
            {"station.update", "station", id,
             json::object{
                 {"before", json::object{{"name", before->text("name")},
                                         {"location", before->text("location")},
                                         {"phone", text_or_null(before->optional_text("phone"))},
                                         {"gpsCoordinates",
                                          text_or_null(before->optional_text("gps_coordinates"))}}},
                 {"after",
                  json::object{{"name", fields.name},
                               {"location", fields.location},
                               {"phone", text_or_null(fields.phone)},
                               {"gpsCoordinates", text_or_null(fields.gps_coordinates)}}}}});
        return json::value(json::object{{"id", id}});
      });
}

// Deactivation is one-way and keeps every record; asking again changes nothing.
answer deactivate(rpc::context& ctx, rpc::input& in) {
  auto id = in.id("id");
  if (!in.ok()) return in.error();
  return rpc::in_transaction<json::value>(
      ctx.db, [&](storage::session& s) -> rpc::result<json::value> {
        auto station = find_station(s, ctx.user(), id);
        if (!station) return station_not_found();
        // Only an active station is written and audited. A repeated call gives the same answer and
        // adds no audit entry.
        if (station->is_active) {
          s.execute("UPDATE station SET is_active = 0, updated_at = ? WHERE id = ?",
                    {util::format_instant(util::now()), id});
          audit::record(
              s, ctx.user(),
              {"station.deactivate", "station", id, json::object{{"name", station->name}}});
        }
        return json::value(json::object{{"id", id}, {"isActive", false}});
      });
}

}  // namespace tankora::domain::stations::handlers

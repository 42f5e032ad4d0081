/*
 * Handlers that add, change and remove a station's tanks, pumps and nozzles. Each one reads and
 * checks its input and returns any input error before opening a transaction. Inside the
 * transaction it finds the target through the lookup finders, which treat anything outside the
 * caller's organization or station scope as not found. It then writes, records an audit entry in
 * the same session, and answers with the affected ids. A nozzle joins a pump to a tank, and
 * tank_on_station keeps both on one station whenever a nozzle is added or repointed; new rows go
 * to the end of their owner's list.
 */
#include <boost/json.hpp>

#include "domain/audit/audit.h"
#include "domain/stations/detail.h"
#include "domain/stations/fuel_types.h"
#include "domain/stations/handlers.h"
#include "domain/stations/lookup.h"
#include "domain/stations/station_input.h"
#include "domain/stations/usage.h"
#include "rpc/transaction.h"
#include "util/ids.h"
#include "util/time.h"

namespace tankora::domain::stations::handlers {
namespace json = boost::json;

namespace {

// Shared message for the bad-request answers when a nozzle's tank is unknown, unreachable or on
// another station; callers put the field path in front of it.
const char* const same_station = "Nozzle must draw from a tank of the same station";

// Turns an absent optional text into JSON null, so audit entries keep the key with a null value
// instead of dropping it.
json::value text_or_null(const std::optional<std::string>& v) {
  return v ? json::value(*v) : json::value(nullptr);
}

// The next position at the end of a station's (or a pump's) list.
std::int64_t next_position(storage::session& s, std::string_view table, std::string_view owner,
                           const std::string& owner_id) {
  // MAX(position) is NULL when the owner has no rows yet, and COALESCE turns that into 0, so the
  // first row gets position 1; an owner with positions 1 and 3 gets 4 next. Table and column names
  // are spliced into the SQL text while the owner id is bound, and the callers here pass only
  // literal names.
  return s.query_one("SELECT COALESCE(MAX(position), 0) AS last FROM " + std::string(table) +
                         " WHERE " + std::string(owner) + " = ?",
                     {owner_id})
             ->integer("last") +
         1;
}

// The tank a nozzle is to draw from: one the caller may reach, on `station_id`.
// A tank elsewhere reads the same as an unknown one.
std::optional<tank_ref> tank_on_station(storage::session& s, const rpc::caller& who,
                                        const std::string& tank_id, const std::string& station_id) {
  // find_tank already hides tanks of other organizations or out-of-scope stations; the station
  // comparison then rejects a visible tank on another station with the same nullopt.
  auto tank = find_tank(s, who, tank_id);
  if (!tank || tank->station_id != station_id) return std::nullopt;
  return tank;
}

// Appends one nozzle to the pump's list with its meter index at 0 and returns the new id; the
// caller supplies the timestamp, so nozzles created together share it.
std::string insert_nozzle(storage::session& s, const std::string& organization_id,
                          const std::string& station_id, const std::string& pump_id,
                          const std::string& tank_id, const std::string& now) {
  auto id = util::new_id();
  s.execute(
      "INSERT INTO nozzle (id, organization_id, station_id, pump_id, tank_id, current_index_ml, "
      "position, created_at) VALUES (?, ?, ?, ?, ?, 0, ?, ?)",
      {id, organization_id, station_id, pump_id, tank_id,
       next_position(s, "nozzle", "pump_id", pump_id), now});
  return id;
}

// Collects the id column of each row into a JSON array in query order, for the removed-id lists in
// answers and audit entries.
json::array ids_of(const storage::rows& rows) {
  json::array out;
  for (const auto& r : rows) out.push_back(json::value(r.text("id")));
  return out;
}

}  // namespace

// The new tank starts empty, goes last in the station's tank list, and belongs to the station's
// organization.
answer add_tank(rpc::context& ctx, rpc::input& in) {
  auto station_id = in.id("stationId");
  auto fuel = read_fuel_type(in, "fuelType");
  auto capacity = read_capacity(in, "capacity");
  if (!in.ok()) return in.error();
  return rpc::in_transaction<json::value>(
      ctx.db, [&](storage::session& s) -> rpc::result<json::value> {
        // A station outside the caller's organization or scope reads as not found, the same as an
        // unknown id.
        auto station = find_station(s, ctx.user(), station_id);
        if (!station) return rpc::error::not_found("Station not found");
        auto id = util::new_id();
        // Capacity arrives in litres and is stored in millilitres, so 15000 litres becomes
        // 15000000.
        s.execute(
            "INSERT INTO tank (id, organization_id, station_id, fuel_type, capacity_ml, "
            "current_volume_ml, position, created_at) VALUES (?, ?, ?, ?, ?, 0, ?, ?)",
            {id, station->organization_id, station_id, fuel, capacity * 1000,
             next_position(s, "tank", "station_id", station_id),
             util::format_instant(util::now())});
        // The audit entry is written in the same transaction, so it commits or rolls back with the
        // insert; it keeps capacity in litres as given.
        audit::record(
            s, ctx.user(),
            {"station.addTank", "tank", id,
             json::object{{"stationId", station_id}, {"fuelType", fuel}, {"capacity", capacity}}});
        return json::value(json::object{{"id", id}});
      });
}

// Only fuel type and capacity change; the tank's current volume and position stay.
answer update_tank(rpc::context& ctx, rpc::input& in) {
  auto id = in.id("id");
  auto fuel = read_fuel_type(in, "fuelType");
  auto capacity = read_capacity(in, "capacity");
  if (!in.ok()) return in.error();
  return rpc::in_transaction<json::value>(
      ctx.db, [&](storage::session& s) -> rpc::result<json::value> {
        auto tank = find_tank(s, ctx.user(), id);
        // The capacity check after this compares millilitres: a tank holding 8000000 ml refuses
        // capacity 7999 (7999000 ml), accepts 8000, and its message shows the held volume through
        // litres().
        if (!tank) return rpc::error::not_found("Tank not found");
        // A tank smaller than what it holds would show more than 100 % full
        // and let deliveries overflow it unnoticed.
        if (capacity * 1000 < tank->current_volume_ml)
          return rpc::error::bad_request(
              "capacity: must be at least the volume the tank holds now (" +
              json::serialize(litres(tank->current_volume_ml)) + " litres)");
        s.execute("UPDATE tank SET fuel_type = ?, capacity_ml = ? WHERE id = ?",
                  {fuel, capacity * 1000, id});
        // Before values come from the row read ahead of the update, with stored millilitres turned
        // back to litres, so both halves of the entry use the caller's units.
        audit::record(
            s, ctx.user(),
            {"station.updateTank", "tank", id,
             json::object{{"stationId", tank->station_id},
                          {"before", json::object{{"fuelType", tank->fuel_type},
                                                  {"capacity", litres(tank->capacity_ml)}}},
                          {"after", json::object{{"fuelType", fuel}, {"capacity", capacity}}}}});
        return json::value(json::object{{"id", id}});
      });
}

// Removes the tank, its nozzles, and the pumps those nozzles leave empty.
answer delete_tank(rpc::context& ctx, rpc::input& in) {
  auto id = in.id("id");
  if (!in.ok()) return in.error();
  return rpc::in_transaction<json::value>(
      ctx.db, [&](storage::session& s) -> rpc::result<json::value> {
        auto tank = find_tank(s, ctx.user(), id);
        if (!tank) return rpc::error::not_found("Tank not found");
        // Shift records and recorded deliveries each block the delete, and both are checked before
        // any row is removed, so a conflict answer leaves nothing changed.
        if (equipment_in_use(s, equipment::tank, id))
          return rpc::error::conflict(
              "This tank cannot be deleted because it has pumps with existing shift records");
        if (tank_has_deliveries(s, id))
          return rpc::error::conflict(
              "This tank cannot be deleted because fuel deliveries into it are recorded");
        // Both lists are read before the nozzle delete, because afterwards no nozzle row names
        // this tank or its pumps.
        auto nozzles = s.query("SELECT id FROM nozzle WHERE tank_id = ?", {id});
        auto pumps = s.query("SELECT DISTINCT pump_id AS id FROM nozzle WHERE tank_id = ?", {id});
        s.execute("DELETE FROM nozzle WHERE tank_id = ?", {id});
        json::array removed_pumps;
        // A pump is removed only when no nozzle remains on it; a pump that also has nozzles
        // drawing from other tanks keeps those and stays.
        for (const auto& p : pumps) {
          auto pump_id = p.text("id");
          if (s.query_one("SELECT id FROM nozzle WHERE pump_id = ? LIMIT 1", {pump_id})) continue;
          s.execute("DELETE FROM pump WHERE id = ?", {pump_id});
          removed_pumps.push_back(json::value(pump_id));
        }
        // The tank row goes last, after every nozzle that referenced it is gone.
        s.execute("DELETE FROM tank WHERE id = ?", {id});
        // The answer takes copies of both arrays before they are moved into the audit entry, so
        // building out must come first.
        auto removed_nozzles = ids_of(nozzles);
        json::object out{
            {"id", id}, {"removedNozzleIds", removed_nozzles}, {"removedPumpIds", removed_pumps}};
        audit::record(s, ctx.user(),
                      {"station.deleteTank", "tank", id,
                       json::object{{"stationId", tank->station_id},
                                    {"fuelType", tank->fuel_type},
                                    {"capacity", litres(tank->capacity_ml)},
                                    {"removedNozzleIds", std::move(removed_nozzles)},
                                    {"removedPumpIds", std::move(removed_pumps)}}});
        return json::value(std::move(out));
      });
}

// Creates a pump and its nozzles in one transaction; each nozzle entry names the tank it draws
// from, and nothing here rejects the same tank appearing twice.
answer add_pump(rpc::context& ctx, rpc::input& in) {
  auto station_id = in.id("stationId");
  auto label = in.optional_text("label", {.max = 100});
  std::vector<std::string> tank_ids;
  // Tank ids are kept in request order, so index i below names nozzles[i] in an error message.
  for (auto& n : in.objects("nozzles", 1, 20)) {
    tank_ids.push_back(n.id("tankId"));
    in.absorb(n);
  }
  if (!in.ok()) return in.error();
  return rpc::in_transaction<json::value>(
      ctx.db, [&](storage::session& s) -> rpc::result<json::value> {
        auto station = find_station(s, ctx.user(), station_id);
        if (!station) return rpc::error::not_found("Station not found");
        // Every tank is checked before any insert, so one bad entry, such as nozzles[2] naming a
        // tank of another station, fails the whole call with nothing written.
        for (std::size_t i = 0; i < tank_ids.size(); ++i)
          if (!tank_on_station(s, ctx.user(), tank_ids[i], station_id))
            return rpc::error::bad_request("nozzles[" + std::to_string(i) +
                                           "].tankId: " + same_station);
        // One timestamp is used for the pump and all of its nozzles.
        auto now = util::format_instant(util::now());
        auto id = util::new_id();
        s.execute(
            "INSERT INTO pump (id, organization_id, station_id, label, position, created_at) "
            "VALUES (?, ?, ?, ?, ?, ?)",
            {id, station->organization_id, station_id, storage::nullable(label),
             next_position(s, "pump", "station_id", station_id), now});
        // The pump is new, so its nozzles take positions 1, 2, 3 and so on in request order.
        json::array nozzle_ids;
        for (const auto& tank_id : tank_ids)
          nozzle_ids.push_back(json::value(
              insert_nozzle(s, station->organization_id, station_id, id, tank_id, now)));
        audit::record(s, ctx.user(),
                      {"station.addPump", "pump", id,
                       json::object{{"stationId", station_id},
                                    {"label", text_or_null(label)},
                                    {"nozzleIds", nozzle_ids}}});
        return json::value(json::object{{"id", id}, {"nozzleIds", std::move(nozzle_ids)}});
      });
}

// Only the label changes; it goes through storage::nullable, and an absent label is audited as
// null.
answer update_pump(rpc::context& ctx, rpc::input& in) {
  auto id = in.id("id");
  auto label = in.optional_text("label", {.max = 100});
  if (!in.ok()) return in.error();
  return rpc::in_transaction<json::value>(
      ctx.db, [&](storage::session& s) -> rpc::result<json::value> {
        auto pump = find_pump(s, ctx.user(), id);
        if (!pump) return rpc::error::not_found("Pump not found");
        s.execute("UPDATE pump SET label = ? WHERE id = ?", {storage::nullable(label), id});
        audit::record(s, ctx.user(),
                      {"station.updatePump", "pump", id,
                       json::object{{"stationId", pump->station_id},
                                    {"before", json::object{{"label", text_or_null(pump->label)}}},
                                    {"after", json::object{{"label", text_or_null(label)}}}}});
        return json::value(json::object{{"id", id}});
      });
}

// Deletes the pump and every nozzle on it while the tanks stay; shift records on the pump block
// this.
answer delete_pump(rpc::context& ctx, rpc::input& in) {
  auto id = in.id("id");
  if (!in.ok()) return in.error();
  return rpc::in_transaction<json::value>(
      ctx.db, [&](storage::session& s) -> rpc::result<json::value> {
        auto pump = find_pump(s, ctx.user(), id);
        if (!pump) return rpc::error::not_found("Pump not found");
        if (equipment_in_use(s, equipment::pump, id))
          return rpc::error::conflict(
              "This pump cannot be deleted because it has existing shift records");
        // Nozzle ids are gathered before the delete so the answer and the audit entry can list
        // them.
        auto removed_nozzles = ids_of(s.query("SELECT id FROM nozzle WHERE pump_id = ?", {id}));
        s.execute("DELETE FROM nozzle WHERE pump_id = ?", {id});
        s.execute("DELETE FROM pump WHERE id = ?", {id});
        audit::record(s, ctx.user(),
                      {"station.deletePump", "pump", id,
                       json::object{{"stationId", pump->station_id},
                                    {"label", text_or_null(pump->label)},
                                    {"removedNozzleIds", removed_nozzles}}});
        return json::value(json::object{{"id", id}, {"removedNozzleIds", removed_nozzles}});
      });
}

// Appends one nozzle to an existing pump; the tank must be on the pump's station.
answer add_nozzle(rpc::context& ctx, rpc::input& in) {
  auto pump_id = in.id("pumpId");
  auto tank_id = in.id("tankId");
  if (!in.ok()) return in.error();
  return rpc::in_transaction<json::value>(
      ctx.db, [&](storage::session& s) -> rpc::result<json::value> {
        auto pump = find_pump(s, ctx.user(), pump_id);
        if (!pump) return rpc::error::not_found("Pump not found");
        if (!tank_on_station(s, ctx.user(), tank_id, pump->station_id))
          return rpc::error::bad_request(std::string("tankId: ") + same_station);
        const auto& organization_id = ctx.organization_id();
        auto id = insert_nozzle(s, organization_id, pump->station_id, pump_id, tank_id,
                                util::format_instant(util::now()));
        audit::record(
            s, ctx.user(),
            {"station.addNozzle", "nozzle", id,
             json::object{
                 {"stationId", pump->station_id}, {"pumpId", pump_id}, {"tankId", tank_id}}});
        return json::value(json::object{{"id", id}});
      });
}

// Repoints a nozzle to another tank on its own station; pump, position and meter index stay as
// they are.
answer update_nozzle(rpc::context& ctx, rpc::input& in) {
  auto id = in.id("id");
  auto tank_id = in.id("tankId");
  if (!in.ok()) return in.error();
  return rpc::in_transaction<json::value>(
      ctx.db, [&](storage::session& s) -> rpc::result<json::value> {
        auto nozzle = find_nozzle(s, ctx.user(), id);
        if (!nozzle) return rpc::error::not_found("Nozzle not found");
        if (!tank_on_station(s, ctx.user(), tank_id, nozzle->station_id))
          return rpc::error::bad_request(std::string("tankId: ") + same_station);
        s.execute("UPDATE nozzle SET tank_id = ? WHERE id = ?", {tank_id, id});
        audit::record(s, ctx.user(),
                      {"station.updateNozzle", "nozzle", id,
                       json::object{{"stationId", nozzle->station_id},
                                    {"pumpId", nozzle->pump_id},
                                    {"before", json::object{{"tankId", nozzle->tank_id}}},
                                    {"after", json::object{{"tankId", tank_id}}}}});
        return json::value(json::object{{"id", id}});
      });
}

// Removes one nozzle; unlike delete_tank, its pump stays even when left with no nozzles.
answer delete_nozzle(rpc::context& ctx, rpc::input& in) {
  auto id = in.id("id");
  if (!in.ok()) return in.error();
  return rpc::in_transaction<json::value>(
      ctx.db, [&](storage::session& s) -> rpc::result<json::value> {
        auto nozzle = find_nozzle(s, ctx.user(), id);
        if (!nozzle) return rpc::error::not_found("Nozzle not found");
        if (equipment_in_use(s, equipment::nozzle, id))
          return rpc::error::conflict(
              "This nozzle cannot be deleted because it has existing shift readings");
        s.execute("DELETE FROM nozzle WHERE id = ?", {id});
        audit::record(s, ctx.user(),
                      {"station.deleteNozzle", "nozzle", id,
                       json::object{{"stationId", nozzle->station_id},
                                    {"pumpId", nozzle->pump_id},
                                    {"tankId", nozzle->tank_id}}});
        return json::value(json::object{{"id", id}});
      });
}

}  // namespace tankora::domain::stations::handlers

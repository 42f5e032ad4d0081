/*
 * Serves the fuelPrice procedures. Each one validates its input before it touches the database,
 * then checks through find_station that the caller may see the station. current and history only
 * read, inside rpc::in_read. update opens a new price period inside rpc::in_transaction and writes
 * its audit entry in that same transaction. Every failed station lookup gives the same NOT_FOUND
 * answer, so an unknown station and one outside the caller's scope look alike.
 */
#include "domain/prices/procedures.h"

#include <boost/json.hpp>

#include "domain/audit/audit.h"
#include "domain/prices/periods.h"
#include "domain/stations/fuel_types.h"
#include "domain/stations/lookup.h"
#include "rpc/transaction.h"

namespace tankora::domain::prices {
namespace json = boost::json;

namespace {

// An absent value becomes JSON null, not an empty string, so the period still in force reports
// effectiveUntil: null.
json::value text_or_null(const std::optional<std::string>& v) {
  return v ? json::value(*v) : json::value(nullptr);
}

// Expects the five columns that history selects; a period still in force has no effective_until,
// so its effectiveUntil comes out null.
json::object period_json(const storage::row& r) {
  return json::object{{"id", r.text("id")},
                      {"fuelType", r.text("fuel_type")},
                      {"pricePerLiter", r.integer("price_per_liter")},
                      {"effectiveFrom", r.text("effective_from")},
                      {"effectiveUntil", text_or_null(r.optional_text("effective_until"))}};
}

// Shared by every procedure, so each refused station gets identical text.
rpc::error station_not_found() { return rpc::error::not_found("Station not found"); }

rpc::result<json::value> current(rpc::context& ctx, rpc::input& in) {
  auto station_id = in.id("stationId");
  // Nothing below runs unless the station id was accepted.
  if (!in.ok()) return in.error();
  return rpc::in_read<rpc::result<json::value>>(
      ctx.db, [&](storage::session& s) -> rpc::result<json::value> {
        // The visibility check comes before any price is read, so a foreign station leaks nothing.
        if (!stations::find_station(s, ctx.user(), station_id)) return station_not_found();
        json::array items;
        // effectiveUntil is left out because every period returned here is still in force.
        for (const auto& p : current_periods(s, station_id))
          items.push_back(json::object{{"id", p.id},
                                       {"fuelType", p.fuel_type},
                                       {"pricePerLiter", p.price_per_liter},
                                       {"effectiveFrom", p.effective_from}});
        return json::value(std::move(items));
      });
}

rpc::result<json::value> history(rpc::context& ctx, rpc::input& in) {
  auto station_id = in.id("stationId");
  auto fuel_type = stations::read_optional_fuel_type(in, "fuelType");
  // 50 is the default page size that the header documents; the second argument bounds the
  // requested limit.
  auto page = in.page(50, 500);
  if (!in.ok()) return in.error();
  return rpc::in_read<
      rpc::result<json::value>>(ctx.db, [&](storage::session& s) -> rpc::result<json::value> {
    if (!stations::find_station(s, ctx.user(), station_id)) return station_not_found();
    // One filter serves both the count and the page query, so total counts exactly the rows that
    // the pages are cut from; the fuel filter is added only when fuelType was given.
    std::string where = " WHERE station_id = ?";
    storage::params args{station_id};
    if (fuel_type) {
      where += " AND fuel_type = ?";
      args.emplace_back(*fuel_type);
    }
    // The count runs before limit and offset are appended to args, because the COUNT query has
    // placeholders for the filter only.
    auto total = s.query_one("SELECT COUNT(*) AS n FROM fuel_price" + where, args)->integer("n");
    args.emplace_back(page.limit);
    args.emplace_back(page.offset);
    // Ties on effective_from fall back to created_at and then id, so successive offsets walk one
    // fixed order.
    auto rows = s.query(
        "SELECT id, fuel_type, price_per_liter, effective_from, effective_until FROM fuel_price" +
            where + " ORDER BY effective_from DESC, created_at DESC, id DESC LIMIT ? OFFSET ?",
        args);
    json::array items;
    for (const auto& r : rows) items.push_back(period_json(r));
    return json::value(json::object{{"items", std::move(items)}, {"total", total}});
  });
}

rpc::result<json::value> update(rpc::context& ctx, rpc::input& in) {
  auto station_id = in.id("stationId");
  auto fuel_type = stations::read_fuel_type(in, "fuelType");
  // A price of zero or below is refused.
  auto price = in.integer("pricePerLiter", {.min = 1});
  if (!in.ok()) return in.error();
  // A transaction, because open_period must run inside one: closing the old period and opening the
  // new one go together.
  return rpc::in_transaction<
      json::value>(ctx.db, [&](storage::session& s) -> rpc::result<json::value> {
    auto station = stations::find_station(s, ctx.user(), station_id);
    if (!station) return station_not_found();
    // Read before open_period closes the current period; it stays nullopt when the fuel type had
    // no price yet, which gives previousPricePerLiter: null in the audit entry.
    std::optional<std::int64_t> previous;
    for (const auto& p : current_periods(s, station_id))
      if (p.fuel_type == fuel_type) previous = p.price_per_liter;
    // The organization id comes from the station row, which meets open_period's rule that the
    // station belong to the organization. effective_from can land one millisecond after the old
    // period's start instead of at now, so the answer and the audit use made.effective_from.
    auto made = open_period(s, station->organization_id, station_id, fuel_type, price,
                            ctx.user().user_id, util::now());
    json::object details{{"stationId", station_id},
                         {"fuelType", fuel_type},
                         {"pricePerLiter", price},
                         {"effectiveFrom", made.effective_from}};
    details["previousPricePerLiter"] = previous ? json::value(*previous) : json::value(nullptr);
    // Written in the same transaction as the new period.
    audit::record(s, ctx.user(), {"fuelPrice.update", "fuel_price", made.id, std::move(details)});
    return json::value(json::object{{"id", made.id},
                                    {"fuelType", made.fuel_type},
                                    {"pricePerLiter", made.price_per_liter},
                                    {"effectiveFrom", made.effective_from},
                                    {"effectiveUntil", nullptr}});
  });
}

}  // namespace

// Reading needs only membership; changing a price needs the manage_settings permission flag.
void register_procedures(rpc::registry& procedures) {
  procedures.query("fuelPrice.current", rpc::access_rule::member(), current);
  procedures.query("fuelPrice.history", rpc::access_rule::member(), history);
  procedures.mutation("fuelPrice.update", rpc::access_rule::flag(rpc::permission::manage_settings),
                      update);
}

}  // namespace tankora::domain::prices

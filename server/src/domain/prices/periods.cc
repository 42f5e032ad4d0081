/*
 * Manages per-station fuel price periods. open_period closes every open period for a station and
 * fuel at the instant the new one begins, so consecutive periods meet with no gap. current_periods
 * returns the newest open period per fuel, ordered by fuel type.
 */
#include "domain/prices/periods.h"

#include <algorithm>

#include "domain/stations/fuel_types.h"
#include "util/ids.h"

namespace tankora::domain::prices {

period open_period(storage::session& s, std::string_view organization_id,
                   std::string_view station_id, std::string_view fuel_type,
                   std::int64_t price_per_liter, const std::optional<std::string>& created_by,
                   util::instant at) {
  const std::string station(station_id);
  const std::string fuel(fuel_type);
  auto from = at;
  // Normally there is at most one open period; closing all of them mends
  // any older data that holds more.
  auto open = s.query(
      "SELECT id, effective_from FROM fuel_price "
      "WHERE station_id = ? AND fuel_type = ? AND effective_until IS NULL",
      {station, fuel});
  for (const auto& r : open) {
    auto began = util::parse_instant(r.text("effective_from"));
    // The new period must start after every open one. If one began at 10:05:00.000 and at is
    // 10:00:00.000, the new period starts at 10:05:00.001.
    if (began && *began >= from) from = *began + std::chrono::milliseconds(1);
  }
  auto from_text = util::format_instant(from);
  if (!open.empty()) {
    // All open periods for the fuel are closed at the same instant the new one opens.
    s.execute(
        "UPDATE fuel_price SET effective_until = ? "
        "WHERE station_id = ? AND fuel_type = ? AND effective_until IS NULL",
        {from_text, station, fuel});
  }
  period made{util::new_id(), fuel, price_per_liter, from_text, std::nullopt};
  // effective_from may be later than at, while created_at always records at.
  s.execute(
      "INSERT INTO fuel_price (id, organization_id, station_id, fuel_type, price_per_liter, "
      "effective_from, effective_until, created_by, created_at) "
      "VALUES (?, ?, ?, ?, ?, ?, NULL, ?, ?)",
      {made.id, std::string(organization_id), station, fuel, price_per_liter, from_text,
       storage::nullable(created_by), util::format_instant(at)});
  return made;
}

std::vector<period> current_periods(storage::session& s, std::string_view station_id) {
  std::vector<period> out;
  // Newest first, so skipping fuels already seen keeps the latest open period of each fuel.
  for (const auto& r : s.query(
           "SELECT id, fuel_type, price_per_liter, effective_from FROM fuel_price "
           "WHERE station_id = ? AND effective_until IS NULL ORDER BY effective_from DESC, id DESC",
           {std::string(station_id)})) {
    auto fuel = r.text("fuel_type");
    if (std::any_of(out.begin(), out.end(), [&](const period& p) { return p.fuel_type == fuel; }))
      continue;
    out.push_back(
        {r.text("id"), fuel, r.integer("price_per_liter"), r.text("effective_from"), std::nullopt});
  }
  // A stable sort keeps the newest-first order among fuels of equal rank.
  std::stable_sort(out.begin(), out.end(), [](const period& a, const period& b) {
    return stations::fuel_type_order(a.fuel_type) < stations::fuel_type_order(b.fuel_type);
  });
  return out;
}

}  // namespace tankora::domain::prices

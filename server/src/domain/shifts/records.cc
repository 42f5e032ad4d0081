/*
 * Stores and changes shifts in the database: open_shift inserts a shift with one reading per pump
 * nozzle and records gap discrepancies, close_shift writes end indices, revenues, cash figures and
 * tank draws and records volume and monetary discrepancies, and correct_shift rewrites a closed
 * shift's end indices once. All three run on the caller's storage::session and share helpers that
 * pair given readings with the stored nozzle order, look up prices in force and build multi-row
 * UPDATE statements. A nozzle's current index and a tank's current volume carry state from one
 * shift to the next. may_work_at decides who may work shifts at a station.
 */
#include "domain/shifts/records.h"

#include <algorithm>
#include <map>
#include <set>

#include "domain/shifts/discrepancies.h"
#include "domain/shifts/litres.h"
#include "util/ids.h"

namespace tankora::domain::shifts {
namespace {

// A reading of a shift as stored.
struct stored_reading {
  std::string id;
  std::string nozzle_id;
  std::string tank_id;
  // Optional because it is read from the reading row as stored, which may be null.
  std::optional<std::string> fuel_type;
  std::int64_t start_ml;
  // Null until the shift is closed.
  std::optional<std::int64_t> end_ml;
  std::int64_t volume_ml;  // 0 while open
  // The price per litre in force when the shift was opened, kept so that later price changes do
  // not alter the shift's revenue.
  std::int64_t price;
};

// Names the client's own array position i, such as "nozzleReadings[2].startIndex", not the stored
// nozzle order.
std::string reading_field(std::size_t i, std::string_view field) {
  return "nozzleReadings[" + std::to_string(i) + "]." + std::string(field);
}

// Pairs the given indices with the expected nozzles: out[k] is the entry for
// expected[k]. Every expected nozzle must be given exactly once, and nothing
// else.
rpc::result<std::vector<std::size_t>> match_nozzles(const std::vector<std::string>& expected,
                                                    const std::vector<index_entry>& given,
                                                    std::string_view foreign_message) {
  // The largest size_t marks an expected nozzle that no entry has claimed yet.
  constexpr auto none = static_cast<std::size_t>(-1);
  std::vector<std::size_t> out(expected.size(), none);
  for (std::size_t i = 0; i < given.size(); ++i) {
    // A linear search is enough for the at most 50 readings the input allows.
    auto at = std::find(expected.begin(), expected.end(), given[i].nozzle_id);
    if (at == expected.end())
      return rpc::error::bad_request(reading_field(i, "nozzleId") + ": " +
                                     std::string(foreign_message));
    // Example: expected [A, B] and given [B, A] give out = [1, 0], so out[0] points at the entry
    // for A.
    auto k = static_cast<std::size_t>(at - expected.begin());
    if (out[k] != none)
      return rpc::error::bad_request(reading_field(i, "nozzleId") + ": is given twice");
    out[k] = i;
  }
  // Missing nozzles are checked only after every given entry, so a foreign or repeated nozzle is
  // reported first.
  for (std::size_t k = 0; k < expected.size(); ++k)
    if (out[k] == none)
      return rpc::error::bad_request("nozzleReadings: a reading is missing for nozzle " +
                                     expected[k]);
  return out;
}

// Ordered by position, the same order open_shift wrote, so readings line up with the pump's nozzle
// order.
std::vector<stored_reading> readings_of(storage::session& s, const std::string& shift_id) {
  std::vector<stored_reading> out;
  for (const auto& r :
       s.query("SELECT id, nozzle_id, tank_id, fuel_type, start_index_ml, end_index_ml, volume_ml, "
               "price_per_liter FROM shift_reading WHERE shift_id = ? ORDER BY position, id",
               {shift_id}))
    out.push_back({r.text("id"), r.text("nozzle_id"), r.text("tank_id"),
                   r.optional_text("fuel_type"), r.integer("start_index_ml"),
                   r.optional_integer("end_index_ml"), r.integer("volume_ml"),
                   r.integer("price_per_liter")});
  return out;
}

std::vector<std::string> nozzle_ids_of(const std::vector<stored_reading>& readings) {
  std::vector<std::string> ids;
  ids.reserve(readings.size());
  for (const auto& reading : readings) ids.push_back(reading.nozzle_id);
  return ids;
}

// The end index given for each reading, in reading order. Each reading of the
// shift must be given once, at or above its start index; `field` names the
// input field in refusals.
rpc::result<std::vector<std::int64_t>> end_indices_for(const std::vector<stored_reading>& readings,
                                                       const std::vector<index_entry>& given,
                                                       std::string_view field) {
  auto order = match_nozzles(nozzle_ids_of(readings), given, "is not a nozzle read in this shift");
  if (!order) return order.error();
  std::vector<std::int64_t> ends;
  ends.reserve(readings.size());
  for (std::size_t k = 0; k < readings.size(); ++k) {
    auto i = (*order)[k];
    auto end = given[i].index_ml;
    // An end equal to the start is accepted and yields zero litres sold for that reading.
    if (end < readings[k].start_ml)
      return rpc::error::bad_request(reading_field(i, field) +
                                     ": must not be below the start index (" +
                                     litres_text(readings[k].start_ml) + " litres)");
    ends.push_back(end);
  }
  return ends;
}

// The price of each fuel in force at the station at `at`.
std::map<std::string, std::int64_t> prices_in_force(storage::session& s,
                                                    const std::string& station_id,
                                                    util::instant at) {
  // The instant is passed as formatted text, and a price whose effective_until equals it is no
  // longer in force.
  auto when = util::format_instant(at);
  std::map<std::string, std::int64_t> out;
  for (const auto& r :
       s.query("SELECT fuel_type, price_per_liter FROM fuel_price WHERE station_id = ? "
               "AND effective_from <= ? AND (effective_until IS NULL OR effective_until > ?) "
               "ORDER BY effective_from DESC, id DESC",
               {station_id, when, when}))
    out.try_emplace(r.text("fuel_type"), r.integer("price_per_liter"));  // the latest wins
  return out;
}

// "CASE id WHEN ? THEN ? ... END" over `ids` and `values`, with its
// parameters appended: one statement sets a column of several rows.
std::string case_by_id(const std::vector<std::string>& ids, const std::vector<std::int64_t>& values,
                       storage::params& args) {
  // ids and values must be the same length; each WHEN appends its id and value in the order of
  // their placeholders.
  std::string out = "CASE id";
  for (std::size_t i = 0; i < ids.size(); ++i) {
    out += " WHEN ? THEN ?";
    args.emplace_back(ids[i]);
    args.emplace_back(values[i]);
  }
  return out + " END";
}

std::string id_list(const std::vector<std::string>& ids, storage::params& args) {
  std::string out = "(";
  for (std::size_t i = 0; i < ids.size(); ++i) {
    out += i == 0 ? "?" : ", ?";
    args.emplace_back(ids[i]);
  }
  return out + ")";
}

// Writes end indices, litres and revenues of readings, and moves their
// nozzles' current indices to `nozzle_index` (nozzles left out stay).
void write_readings(storage::session& s, const std::vector<std::string>& reading_ids,
                    const std::vector<std::int64_t>& ends, const std::vector<std::int64_t>& volumes,
                    const std::vector<std::int64_t>& revenues,
                    const std::vector<std::string>& nozzle_ids,
                    const std::vector<std::int64_t>& nozzle_index) {
  storage::params args;
  // The parameters follow the placeholders left to right: three CASE lists of reading ids and
  // values, then the ids again for the IN list.
  auto sql = "UPDATE shift_reading SET end_index_ml = " + case_by_id(reading_ids, ends, args);
  sql += ", volume_ml = " + case_by_id(reading_ids, volumes, args);
  sql += ", revenue = " + case_by_id(reading_ids, revenues, args);
  sql += " WHERE id IN " + id_list(reading_ids, args);
  s.execute(sql, args);
  // A correction can leave no nozzle to move; then only the readings are updated.
  if (nozzle_ids.empty()) return;
  // Parameters are appended as the text grows, so it is built step by step.
  storage::params nozzle_args;
  auto nozzle_sql =
      "UPDATE nozzle SET current_index_ml = " + case_by_id(nozzle_ids, nozzle_index, nozzle_args);
  nozzle_sql += " WHERE id IN " + id_list(nozzle_ids, nozzle_args);
  s.execute(nozzle_sql, nozzle_args);
}

// Lowers each tank by what was drawn from it (raises it when negative),
// never below empty: a book volume below zero means deliveries went
// unrecorded, and showing a negative stock would only hide that.
void draw_from_tanks(storage::session& s, const std::map<std::string, std::int64_t>& drawn) {
  std::vector<std::string> ids;
  std::vector<std::int64_t> volumes;
  // Zero changes are skipped, so untouched tanks are not rewritten, and a map of only zeros issues
  // no statement.
  for (const auto& [tank, volume] : drawn)
    if (volume != 0) {
      ids.push_back(tank);
      volumes.push_back(volume);
    }
  if (ids.empty()) return;
  storage::params args;
  // The CASE appears twice, once in the test and once in the value, so its parameters are appended
  // twice in text order. Example: 30 000 ml in the tank with 40 000 drawn would give -10 000, so
  // the tank is set to 0; a negative draw from a correction raises the volume.
  auto sql = "UPDATE tank SET current_volume_ml = CASE WHEN current_volume_ml - " +
             case_by_id(ids, volumes, args);
  sql += " < 0 THEN 0 ELSE current_volume_ml - " + case_by_id(ids, volumes, args);
  sql += " END WHERE id IN " + id_list(ids, args);
  s.execute(sql, args);
}

}  // namespace

rpc::result<opened> open_shift(storage::session& s, const open_request& r) {
  // The subquery gives an open shift of this pump if there is one; filtering on organization makes
  // a pump of another organization not found.
  auto pump = s.query_one(
      "SELECT p.station_id, (SELECT MIN(h.id) FROM shift h WHERE h.pump_id = p.id "
      "AND h.status = 'open') AS open_shift FROM pump p WHERE p.id = ? AND p.organization_id = ?",
      {r.pump_id, r.organization_id});
  if (!pump) return rpc::error::not_found("Pump not found");
  auto station_id = pump->text("station_id");
  if (pump->optional_text("open_shift"))
    return rpc::error::conflict("This pump already has an open shift; close it first");

  struct nozzle_state {
    std::string id;
    std::string tank_id;
    std::string fuel_type;
    std::int64_t current_ml;
  };
  std::vector<nozzle_state> nozzles;
  std::vector<std::string> nozzle_ids;
  // The fuel type comes from each nozzle's tank; the nozzle order here fixes the position of each
  // reading.
  for (const auto& n :
       s.query("SELECT n.id, n.tank_id, n.current_index_ml, t.fuel_type FROM nozzle n "
               "JOIN tank t ON t.id = n.tank_id WHERE n.pump_id = ? ORDER BY n.position, n.id",
               {r.pump_id})) {
    nozzles.push_back(
        {n.text("id"), n.text("tank_id"), n.text("fuel_type"), n.integer("current_index_ml")});
    nozzle_ids.push_back(nozzles.back().id);
  }
  // A pump without nozzles is refused, since a shift must have at least one reading.
  if (nozzles.empty())
    return rpc::error::precondition_failed("pumpId: this pump has no nozzle to read");
  auto order = match_nozzles(nozzle_ids, r.start_indices, "is not a nozzle of this pump");
  if (!order) return order.error();

  auto in_force = prices_in_force(s, station_id, r.at);
  // out.prices is filled in nozzle order, so out.prices[k] is the price for nozzles[k]; every
  // refusal in this loop comes before any write.
  opened out{util::new_id(), station_id, {}, {}};
  for (std::size_t k = 0; k < nozzles.size(); ++k) {
    auto i = (*order)[k];
    const auto& nozzle = nozzles[k];
    auto start = r.start_indices[i].index_ml;
    // A start equal to the nozzle's current index is the normal case; a start above it is accepted
    // and checked for a gap later.
    if (start < nozzle.current_ml)
      return rpc::error::bad_request(reading_field(i, "startIndex") +
                                     ": must not be below the nozzle's last end index (" +
                                     litres_text(nozzle.current_ml) + " litres)");
    auto price = in_force.find(nozzle.fuel_type);
    if (price == in_force.end())
      return rpc::error::precondition_failed(reading_field(i, "nozzleId") + ": no price for " +
                                             nozzle.fuel_type +
                                             " is in force at this station; set one first");
    out.prices.push_back(price->second);
  }

  auto at = util::format_instant(r.at);
  // The nozzle's current index is not moved here; close_shift sets it to the end index.
  s.execute(
      "INSERT INTO shift (id, organization_id, station_id, pump_id, status, opened_at, "
      "employee_id, opened_by) VALUES (?, ?, ?, ?, 'open', ?, ?, ?)",
      {out.shift_id, r.organization_id, station_id, r.pump_id, at, r.employee_id,
       storage::nullable(r.recorded_by)});
  // One multi-row insert writes every reading, position k + 1 and the start index taken through
  // the nozzle matching.
  std::string insert =
      "INSERT INTO shift_reading (id, organization_id, shift_id, nozzle_id, tank_id, position, "
      "fuel_type, start_index_ml, price_per_liter) VALUES ";
  storage::params args;
  for (std::size_t k = 0; k < nozzles.size(); ++k) {
    const auto& nozzle = nozzles[k];
    insert += k == 0 ? "(?, ?, ?, ?, ?, ?, ?, ?, ?)" : ", (?, ?, ?, ?, ?, ?, ?, ?, ?)";
    for (storage::param p :
         {storage::param(util::new_id()), storage::param(r.organization_id),
          storage::param(out.shift_id), storage::param(nozzle.id), storage::param(nozzle.tank_id),
          storage::param(static_cast<std::int64_t>(k + 1)), storage::param(nozzle.fuel_type),
          storage::param(r.start_indices[(*order)[k]].index_ml), storage::param(out.prices[k])})
      args.push_back(std::move(p));
  }
  s.execute(insert, args);

  for (std::size_t k = 0; k < nozzles.size(); ++k) {
    const auto& nozzle = nozzles[k];
    auto start = r.start_indices[(*order)[k]].index_ml;
    // Example: last end 1 000 000 ml and start 1 051 000 ml is a rise of 51 000 ml, beyond 50 000,
    // so a gap is recorded for that nozzle.
    if (!is_gap(nozzle.current_ml, start)) continue;
    // The shift that left the index the gap starts from, for the context pages.
    auto previous = s.query_one(
        "SELECT h.id FROM shift_reading r JOIN shift h ON h.id = r.shift_id "
        "WHERE r.nozzle_id = ? AND h.status <> 'open' ORDER BY h.closed_at DESC, h.id DESC LIMIT 1",
        {nozzle.id});
    // The id is left empty and filled with what record_discrepancy returns; the detection carries
    // the last end index, the start index and their difference.
    detection gap{{},
                  "gap",
                  station_id,
                  nozzle.id,
                  nozzle.tank_id,
                  nozzle.fuel_type,
                  nozzle.current_ml,
                  start,
                  start - nozzle.current_ml};
    gap.id = record_discrepancy(s,
                                {r.organization_id, out.shift_id,
                                 previous ? std::optional(previous->text("id")) : std::nullopt,
                                 r.employee_id, "nozzle", nozzle.id, "L", r.at},
                                gap);
    out.detections.push_back(std::move(gap));
  }
  return out;
}

rpc::result<closed> close_shift(storage::session& s, const close_request& r) {
  auto shift = s.query_one(
      "SELECT h.station_id, h.status, h.employee_id, o.cash_variance_tolerance FROM shift h "
      "JOIN organization o ON o.id = h.organization_id WHERE h.id = ? AND h.organization_id = ?",
      {r.shift_id, r.organization_id});
  if (!shift) return rpc::error::not_found("Shift not found");
  // Any status other than open, including closed_zero_sales, means the shift was already closed.
  if (shift->text("status") != "open") return rpc::error::conflict("This shift is already closed");
  auto station_id = shift->text("station_id");
  auto employee_id = shift->optional_text("employee_id");

  auto readings = readings_of(s, r.shift_id);
  auto given_ends = end_indices_for(readings, r.end_indices, "endIndex");
  if (!given_ends) return given_ends.error();
  // End indices and litres sold are filled into the in-memory readings first; nothing is written
  // until all dips are validated.
  for (std::size_t k = 0; k < readings.size(); ++k) {
    auto end = (*given_ends)[k];
    readings[k].end_ml = end;
    readings[k].volume_ml = litres_sold_ml(readings[k].start_ml, end);
  }

  std::map<std::string, std::int64_t> drawn;  // by tank
  // Several nozzles can draw from one tank, so the volumes sold are summed per tank.
  for (const auto& reading : readings) drawn[reading.tank_id] += reading.volume_ml;
  std::set<std::string> dipped;
  for (std::size_t i = 0; i < r.dips.size(); ++i) {
    const auto& dip = r.dips[i];
    auto field = "tankDips[" + std::to_string(i) + "].";
    // A dip must name a tank that this shift's nozzles draw from, and each tank at most once.
    if (!drawn.contains(dip.tank_id))
      return rpc::error::bad_request(field +
                                     "tankId: is not a tank this shift's nozzles draw from");
    if (!dipped.insert(dip.tank_id).second)
      return rpc::error::bad_request(field + "tankId: is given twice");
    auto capacity = s.query_one("SELECT capacity_ml FROM tank WHERE id = ?", {dip.tank_id})
                        ->integer("capacity_ml");
    // Both volumes are checked against the tank's capacity before anything is written.
    for (auto [name, volume] :
         {std::pair{"openingVolume", dip.opening_ml}, std::pair{"closingVolume", dip.closing_ml}})
      if (volume > capacity)
        return rpc::error::bad_request(field + name + ": must be at most the tank's capacity (" +
                                       litres_text(capacity) + " litres)");
  }

  std::int64_t total_ml = 0;
  std::int64_t revenue = 0;
  std::vector<std::string> reading_ids;
  std::vector<std::int64_t> ends;
  std::vector<std::int64_t> volumes;
  std::vector<std::int64_t> revenues;
  // Revenue is rounded per reading and summed, so the readings of a report add up to the shift's
  // total.
  for (const auto& reading : readings) {
    auto reading_revenue = revenue_of(reading.volume_ml, reading.price);
    total_ml += reading.volume_ml;
    revenue += reading_revenue;
    reading_ids.push_back(reading.id);
    ends.push_back(*reading.end_ml);
    volumes.push_back(reading.volume_ml);
    revenues.push_back(reading_revenue);
  }
  // Every nozzle of the shift moves its current index to its end index, the start floor for its
  // next shift.
  write_readings(s, reading_ids, ends, volumes, revenues, nozzle_ids_of(readings), ends);
  auto cash = reconcile(revenue, r.paid);
  closed out{std::string(closed_status(total_ml)), {}};
  s.execute(
      "UPDATE shift SET status = ?, closed_at = ?, closed_by = ?, total_volume_ml = ?, "
      "total_revenue = ?, counted_cash = ?, mobile_money_amount = ?, card_amount = ?, "
      "other_payment_amount = ?, expected_cash = ?, cash_variance = ?, cash_notes = ? "
      "WHERE id = ?",
      {out.status, util::format_instant(r.at), storage::nullable(r.recorded_by), total_ml, revenue,
       r.paid.counted_cash, r.paid.mobile_money, r.paid.card, r.paid.other, cash.expected_cash,
       cash.cash_variance, storage::nullable(r.notes), r.shift_id});
  // Each tank is lowered by the litres sold from it, floored at empty.
  draw_from_tanks(s, drawn);

  // Close-time detections carry no previous shift.
  auto context = [&](std::string entity_type, std::string entity_id, std::string unit) {
    return discrepancy_context{
        r.organization_id,      r.shift_id,           std::nullopt,    employee_id,
        std::move(entity_type), std::move(entity_id), std::move(unit), r.at};
  };
  for (const auto& dip : r.dips) {
    // The tank is present in drawn, as checked above, so this reads the litres sold from it.
    auto sold = drawn[dip.tank_id];
    s.execute(
        "INSERT INTO shift_tank_dip (id, organization_id, shift_id, tank_id, opening_volume_ml, "
        "closing_volume_ml, sold_volume_ml, created_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
        {util::new_id(), r.organization_id, r.shift_id, dip.tank_id, dip.opening_ml, dip.closing_ml,
         sold, util::format_instant(r.at)});
    // Example: opening 10 000 000 ml with 2 000 000 sold expects 8 000 000; a closing dip of 7 920
    // 000 differs by -80 000, beyond 50 000, so a volume discrepancy is recorded.
    auto expected = dip.opening_ml - sold;
    if (!is_volume_discrepancy(dip.closing_ml - expected)) continue;
    // find_if finds a reading here, since the tank was accepted only if a reading draws from it.
    auto fuel = std::find_if(readings.begin(), readings.end(), [&](const stored_reading& x) {
                  return x.tank_id == dip.tank_id;
                })->fuel_type;
    detection found{{},           "volume",       station_id,
                    std::nullopt, dip.tank_id,    fuel,
                    expected,     dip.closing_ml, dip.closing_ml - expected};
    found.id = record_discrepancy(s, context("tank", dip.tank_id, "L"), found);
    out.detections.push_back(std::move(found));
  }
  // The organization's tolerance is used, or default_cash_tolerance when the row gives none; with
  // a tolerance of 500, a variance of -501 is recorded.
  if (is_monetary_discrepancy(cash.cash_variance,
                              shift->integer("cash_variance_tolerance", default_cash_tolerance))) {
    detection found{
        {},           "monetary",         station_id,          std::nullopt,      std::nullopt,
        std::nullopt, cash.expected_cash, r.paid.counted_cash, cash.cash_variance};
    found.id = record_discrepancy(s, context("shift", r.shift_id, "FCFA"), found);
    out.detections.push_back(std::move(found));
  }
  return out;
}

rpc::result<corrected> correct_shift(storage::session& s, const correct_request& r) {
  auto shift = s.query_one(
      "SELECT id, status, opened_at, closed_at, is_corrected, total_volume_ml, total_revenue, "
      "counted_cash, mobile_money_amount, card_amount, other_payment_amount FROM shift "
      "WHERE id = ? AND organization_id = ?",
      {r.shift_id, r.organization_id});
  if (!shift) return rpc::error::not_found("Shift not found");
  // Both closed statuses can be corrected; only an open shift is refused.
  if (shift->text("status") == "open")
    return rpc::error::precondition_failed(
        "This shift is still open; only a closed shift can be corrected");
  // The flag set by the update below allows only one correction per shift.
  if (shift->boolean("is_corrected"))
    return rpc::error::precondition_failed("This shift has already been corrected");
  auto ended = util::parse_instant(shift->text("closed_at"));
  // A closed_at that does not parse is refused, as is any end older than correction_window before
  // the request time.
  if (!ended || r.at - *ended > correction_window)
    return rpc::error::precondition_failed(
        "This shift ended more than 48 hours ago and can no longer be corrected");

  auto readings = readings_of(s, r.shift_id);
  auto given_ends = end_indices_for(readings, r.end_indices, "correctedEndIndex");
  if (!given_ends) return given_ends.error();

  // The stored totals become the before values; the after values are filled once the new totals
  // are known.
  corrected out{shift->integer("total_volume_ml"), 0, shift->integer("total_revenue"), 0, {}};
  std::map<std::string, std::int64_t> change;  // more drawn from each tank than before
  std::int64_t revenue = 0;
  std::int64_t total_ml = 0;
  std::vector<std::string> reading_ids;
  std::vector<std::int64_t> ends;
  std::vector<std::int64_t> volumes;
  std::vector<std::int64_t> revenues;
  for (std::size_t k = 0; k < readings.size(); ++k) {
    const auto& reading = readings[k];
    auto end = (*given_ends)[k];
    auto volume = litres_sold_ml(reading.start_ml, end);
    auto reading_revenue = revenue_of(volume, reading.price);
    // The change per tank is the new volume less the stored one: 200 000 ml stored and 180 000
    // corrected gives -20 000, which returns 20 L to the tank.
    change[reading.tank_id] += volume - reading.volume_ml;
    total_ml += volume;
    revenue += reading_revenue;
    reading_ids.push_back(reading.id);
    ends.push_back(end);
    volumes.push_back(volume);
    revenues.push_back(reading_revenue);
  }
  // A nozzle that a later shift has read since keeps its index: that shift's
  // start index is the nozzle's truth now, and the correction must not move
  // it back.
  storage::params args{r.shift_id, shift->text("opened_at")};
  auto later =
      "SELECT DISTINCT r.nozzle_id FROM shift_reading r JOIN shift h ON h.id = r.shift_id "
      "WHERE r.shift_id <> ? AND h.opened_at >= ? AND r.nozzle_id IN " +
      id_list(nozzle_ids_of(readings), args);
  std::set<std::string> read_since;
  for (const auto& row : s.query(later, args)) read_since.insert(row.text("nozzle_id"));
  std::vector<std::string> moved_nozzles;
  std::vector<std::int64_t> moved_to;
  // Only nozzles that no shift opened since this one has read get their current index moved to the
  // corrected end.
  for (std::size_t k = 0; k < readings.size(); ++k)
    if (!read_since.contains(readings[k].nozzle_id)) {
      moved_nozzles.push_back(readings[k].nozzle_id);
      moved_to.push_back(ends[k]);
    }
  write_readings(s, reading_ids, ends, volumes, revenues, moved_nozzles, moved_to);
  draw_from_tanks(s, change);

  // The counted amounts stay as given at close; only revenue changes, which moves expected cash
  // and the variance.
  payments paid{shift->integer("counted_cash"), shift->integer("mobile_money_amount"),
                shift->integer("card_amount"), shift->integer("other_payment_amount")};
  auto cash = reconcile(revenue, paid);
  out.volume_after_ml = total_ml;
  out.revenue_after = revenue;
  // The status can change between closed and closed_zero_sales when the corrected volume does or
  // does not become zero.
  out.status = closed_status(total_ml);
  // Dips and discrepancies recorded at close are left as they were; only totals, cash figures and
  // the correction marks change.
  s.execute(
      "UPDATE shift SET status = ?, total_volume_ml = ?, total_revenue = ?, expected_cash = ?, "
      "cash_variance = ?, is_corrected = 1, correction_note = ?, corrected_at = ?, "
      "corrected_by = ? WHERE id = ?",
      {out.status, total_ml, revenue, cash.expected_cash, cash.cash_variance, r.reason,
       util::format_instant(r.at), storage::nullable(r.corrected_by), r.shift_id});
  return out;
}

bool may_work_at(storage::session& s, const std::string& organization_id,
                 const std::string& station_id, const std::string& user_id) {
  // The same roles as the field_staff access rule of shift.open and shift.close.
  static const std::set<std::string, std::less<>> working_roles{
      "pompist",         "cashier",          "shift_supervisor",
      "station_manager", "regional_manager", "proprietor"};
  // Only roles held through an active membership of this organization count.
  for (const auto& row : s.query(
           "SELECT r.role, r.station_id FROM member_role r "
           "JOIN membership m ON m.user_id = r.user_id AND m.organization_id = r.organization_id "
           "WHERE r.user_id = ? AND r.organization_id = ? AND m.is_active = 1",
           {user_id, organization_id})) {
    auto bound = row.optional_text("station_id");
    // A role with no station applies to every station of the organization; a role bound to another
    // station does not count.
    if (working_roles.contains(row.text("role")) && (!bound || *bound == station_id)) return true;
  }
  return false;
}

}  // namespace tankora::domain::shifts

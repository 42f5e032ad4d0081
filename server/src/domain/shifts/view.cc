/*
 * Builds the JSON that the shift pages read: one shift with its readings and its gap and volume
 * discrepancies, and a page of shifts. Before anything is returned, both check the caller's
 * organization and station scope. shift_detail does this through visible_shift_station, which
 * filters by organization and then asks the caller about the station. shift_page adds SQL
 * conditions whose placeholders and parameters are appended in the same order. Nullable columns
 * become JSON null, millilitre columns go through litres_value, and employee names come from
 * person_name.
 */
#include "domain/shifts/view.h"

#include <boost/json.hpp>

#include "domain/shifts/litres.h"

namespace tankora::domain::shifts {
namespace json = boost::json;

namespace {

// Absent values are sent as JSON null, not as an empty value; integer_or_null below does the same
// for whole numbers.
json::value text_or_null(const std::optional<std::string>& v) {
  return v ? json::value(*v) : json::value(nullptr);
}

json::value integer_or_null(const std::optional<std::int64_t>& v) {
  return v ? json::value(*v) : json::value(nullptr);
}

// " AND h.station_id IN (?, ...)" for a station-bound caller, with its
// parameters appended; nullopt when the caller sees no station at all.
std::optional<std::string> scope_clause(const rpc::caller& who, storage::params& args) {
  // A caller without a station scope gets the empty string, which adds no condition. A caller
  // whose scope is an empty list gets nullopt, so shift_page can answer with an empty page. For
  // stations A and B the clause is " AND h.station_id IN (?, ?)", and A then B are appended after
  // the parameters already in args. The clause must therefore be added to the query at the point
  // where those arguments sit.
  auto scope = who.station_scope();
  if (!scope) return std::string{};
  if (scope->empty()) return std::nullopt;
  std::string clause = " AND h.station_id IN (";
  bool first = true;
  for (const auto& station : *scope) {
    clause += first ? "?" : ", ?";
    first = false;
    args.emplace_back(station);
  }
  return clause + ")";
}

json::value employee_name(const storage::row& r) {
  return text_or_null(person_name(r.optional_text("first_name"), r.optional_text("last_name")));
}

// Readings come in position order, with id breaking ties. End index, litres sold and revenue are
// nullable columns and come out as JSON null when unset.
json::array readings_json(storage::session& s, const std::string& shift_id) {
  json::array out;
  for (const auto& r : s.query(
           "SELECT id, nozzle_id, fuel_type, start_index_ml, end_index_ml, volume_ml, "
           "price_per_liter, revenue FROM shift_reading WHERE shift_id = ? ORDER BY position, id",
           {shift_id}))
    out.push_back(json::object{{"id", r.text("id")},
                               {"nozzleId", r.text("nozzle_id")},
                               {"fuelType", text_or_null(r.optional_text("fuel_type"))},
                               {"startIndex", litres_value(r.integer("start_index_ml"))},
                               {"endIndex", litres_value(r.optional_integer("end_index_ml"))},
                               {"litersSold", litres_value(r.optional_integer("volume_ml"))},
                               {"pricePerLiter", r.integer("price_per_liter")},
                               {"revenue", integer_or_null(r.optional_integer("revenue"))}});
  return out;
}

}  // namespace

std::optional<std::string> person_name(const std::optional<std::string>& first,
                                       const std::optional<std::string>& last) {
  // ("Ana", "Kone") gives "Ana Kone". (nullopt, "Kone") gives "Kone" with no leading space,
  // because the separator follows only a non-empty first name. ("Ana", "") gives "Ana". Both
  // absent or empty gives nullopt.
  std::string name = first.value_or("");
  if (last && !last->empty()) name += (name.empty() ? "" : " ") + *last;
  if (name.empty()) return std::nullopt;
  return name;
}

std::optional<std::string> visible_shift_station(storage::session& s, const rpc::caller& who,
                                                 std::string_view id) {
  // A caller without an organization sees no shift. The organization filter makes another
  // organization's shift look unknown, and the station check hides shifts outside the caller's
  // stations. All three cases give the same nullopt.
  if (!who.organization_id) return std::nullopt;
  auto r = s.query_one("SELECT station_id FROM shift WHERE id = ? AND organization_id = ?",
                       {std::string(id), *who.organization_id});
  if (!r || !who.may_see_station(r->text("station_id"))) return std::nullopt;
  return r->text("station_id");
}

std::optional<json::object> shift_detail(storage::session& s, const rpc::caller& who,
                                         std::string_view id) {
  // This check must come first, because the query below filters on the id alone.
  if (!visible_shift_station(s, who, id)) return std::nullopt;
  const std::string shift_id(id);
  // The inner joins on station and pump return nothing when either row is missing, which gives
  // nullopt. The LEFT JOIN on account keeps a shift without an employee, with null name fields.
  auto h = s.query_one(
      "SELECT h.id, h.status, h.opened_at, h.closed_at, h.total_volume_ml, h.total_revenue, "
      "h.is_corrected, h.correction_note, h.station_id, st.name AS station_name, h.pump_id, "
      "p.label AS pump_label, h.employee_id, a.first_name, a.last_name, h.expected_cash, "
      "h.counted_cash, h.cash_variance, h.mobile_money_amount, h.card_amount, "
      "h.other_payment_amount, h.cash_notes FROM shift h "
      "JOIN station st ON st.id = h.station_id JOIN pump p ON p.id = h.pump_id "
      "LEFT JOIN account a ON a.id = h.employee_id WHERE h.id = ?",
      {shift_id});
  if (!h) return std::nullopt;

  json::array gaps;
  json::array volumes;
  // Monetary discrepancies are excluded by the query, so the else branch handles only volume rows.
  // The tank's fuel type comes through a LEFT JOIN, so a row without a tank still appears.
  for (const auto& d : s.query(
           "SELECT d.id, d.type, d.status, d.nozzle_id, d.tank_id, t.fuel_type, d.expected_value, "
           "d.actual_value, d.difference FROM discrepancy d LEFT JOIN tank t ON t.id = d.tank_id "
           "WHERE d.shift_id = ? AND d.type IN ('gap', 'volume') ORDER BY d.detected_at, d.id",
           {shift_id})) {
    // The same three millilitre columns hold meter indices for a gap and tank volumes for a volume
    // row, hence the different key names.
    if (d.text("type") == "gap")
      gaps.push_back(json::object{{"id", d.text("id")},
                                  {"nozzleId", text_or_null(d.optional_text("nozzle_id"))},
                                  {"status", d.text("status")},
                                  {"expectedIndex", litres_value(d.integer("expected_value"))},
                                  {"actualIndex", litres_value(d.integer("actual_value"))},
                                  {"gapLiters", litres_value(d.integer("difference"))}});
    else
      volumes.push_back(json::object{{"id", d.text("id")},
                                     {"status", d.text("status")},
                                     {"tankId", text_or_null(d.optional_text("tank_id"))},
                                     {"fuelType", text_or_null(d.optional_text("fuel_type"))},
                                     {"expectedVolume", litres_value(d.integer("expected_value"))},
                                     {"actualVolume", litres_value(d.integer("actual_value"))},
                                     {"difference", litres_value(d.integer("difference"))}});
  }

  return json::object{
      {"id", h->text("id")},
      {"status", h->text("status")},
      {"startedAt", h->text("opened_at")},
      {"endedAt", text_or_null(h->optional_text("closed_at"))},
      {"totalLitersSold", litres_value(h->optional_integer("total_volume_ml"))},
      {"totalRevenue", integer_or_null(h->optional_integer("total_revenue"))},
      {"isCorrected", h->boolean("is_corrected")},
      {"correctionNote", text_or_null(h->optional_text("correction_note"))},
      {"stationId", h->text("station_id")},
      {"stationName", text_or_null(h->optional_text("station_name"))},
      {"pumpId", h->text("pump_id")},
      {"pumpLabel", text_or_null(h->optional_text("pump_label"))},
      {"employeeId", text_or_null(h->optional_text("employee_id"))},
      {"employeeName", employee_name(*h)},
      {"nozzleReadings", readings_json(s, shift_id)},
      {"expectedCash", integer_or_null(h->optional_integer("expected_cash"))},
      {"countedCash", integer_or_null(h->optional_integer("counted_cash"))},
      {"cashVariance", integer_or_null(h->optional_integer("cash_variance"))},
      {"mobileMoneyAmount", integer_or_null(h->optional_integer("mobile_money_amount"))},
      {"cardAmount", integer_or_null(h->optional_integer("card_amount"))},
      {"otherPaymentAmount", integer_or_null(h->optional_integer("other_payment_amount"))},
      {"cashReconciliationNotes", text_or_null(h->optional_text("cash_notes"))},
      {"gapDiscrepancies", std::move(gaps)},
      {"volumeDiscrepancies", std::move(volumes)},
  };
}

json::object shift_page(storage::session& s, const rpc::caller& who,
                        const std::optional<std::string>& status, rpc::page_request page) {
  // Expects the caller to have an organization. Parameters are pushed in the order their
  // placeholders appear: organization, optional status, then scope stations.
  storage::params args{*who.organization_id};
  std::string where = " WHERE h.organization_id = ?";
  if (status) {
    where += " AND h.status = ?";
    args.emplace_back(*status);
  }
  auto scope = scope_clause(who, args);
  // A caller who sees no station gets {items: [], total: 0} and no query runs.
  if (!scope) return json::object{{"items", json::array{}}, {"total", 0}};
  where += *scope;

  // The total uses the same conditions without limit and offset, so it counts every matching
  // shift, not just this page. The paging values go into a copy.
  auto total = s.query_one("SELECT COUNT(*) AS n FROM shift h" + where, args)->integer("n");
  auto page_args = args;
  page_args.emplace_back(page.limit);
  page_args.emplace_back(page.offset);
  json::array items;
  // The outer ORDER BY repeats the inner one because the joins do not keep the subquery's order.
  // id gives a fixed order between shifts opened at the same instant.
  for (const auto& r : s.query(
           // The page's ids come from the index alone; only those 50 rows are
           // joined, so a deep offset skips index entries, not joined rows.
           "SELECT h.id, h.status, h.opened_at, h.closed_at, h.total_volume_ml, h.total_revenue, "
           "h.is_corrected, h.station_id, st.name AS station_name, h.pump_id, "
           "p.label AS pump_label, h.employee_id, a.first_name, a.last_name "
           "FROM (SELECT h.id FROM shift h" +
               where +
               " ORDER BY h.opened_at DESC, h.id DESC LIMIT ? OFFSET ?) chosen "
               "JOIN shift h ON h.id = chosen.id "
               "JOIN station st ON st.id = h.station_id JOIN pump p ON p.id = h.pump_id "
               "LEFT JOIN account a ON a.id = h.employee_id "
               "ORDER BY h.opened_at DESC, h.id DESC",
           page_args))
    items.push_back(
        json::object{{"id", r.text("id")},
                     {"status", r.text("status")},
                     {"startedAt", r.text("opened_at")},
                     {"endedAt", text_or_null(r.optional_text("closed_at"))},
                     {"totalLitersSold", litres_value(r.optional_integer("total_volume_ml"))},
                     {"totalRevenue", integer_or_null(r.optional_integer("total_revenue"))},
                     {"isCorrected", r.boolean("is_corrected")},
                     {"stationId", r.text("station_id")},
                     {"stationName", text_or_null(r.optional_text("station_name"))},
                     {"pumpId", r.text("pump_id")},
                     {"pumpLabel", text_or_null(r.optional_text("pump_label"))},
                     {"employeeId", text_or_null(r.optional_text("employee_id"))},
                     {"employeeName", employee_name(r)}});
  return json::object{{"items", std::move(items)}, {"total", total}};
}

}  // namespace tankora::domain::shifts

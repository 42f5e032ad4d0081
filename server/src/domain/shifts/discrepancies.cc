/*
 * Stores each detected discrepancy as a pending row and sends notices about detections to station
 * managers, regional managers and proprietors, in the organization's language. describe builds a
 * notice's title and body from the discrepancy type and looks up the pump label for gaps.
 * notify_managers looks up the language once, then the station name for each detection, before
 * notifying the roles.
 */
#include "domain/shifts/discrepancies.h"

#include "domain/notifications/notify.h"
#include "reports/format.h"
#include "util/ids.h"

namespace tankora::domain::shifts {
namespace reports = tankora::reports;
namespace {

// Only positive values get a "+"; a negative value keeps whatever sign the formatted text carries,
// and zero is left unsigned.
std::string signed_text(std::int64_t value, const std::string& formatted) {
  return value > 0 ? "+" + formatted : formatted;
}

notifications::notice describe(storage::session& s, reports::language lang,
                               const std::string& station_name, const detection& d) {
  bool fr = lang == reports::language::fr;
  auto fuel = d.fuel_type.value_or("?");
  // Every notice has the kind discrepancy_pending and links to its discrepancy by id.
  notifications::notice out{"discrepancy_pending", {}, {}, "/dashboard/discrepancies/" + d.id};
  // Three cases: gap, volume, and any other type, which is described as a cash variance.
  if (d.type == "gap") {
    std::string pump;
    if (d.nozzle_id) {
      auto r =
          s.query_one("SELECT p.label FROM nozzle n JOIN pump p ON p.id = n.pump_id WHERE n.id = ?",
                      {*d.nozzle_id});
      // The pump suffix appears only when a label is found; otherwise the text starts with the
      // station name alone.
      if (r && r->optional_text("label")) pump = " · " + r->text("label");
    }
    // A gap's difference is shown without a sign and phrased as the amount above the last end
    // index.
    auto litres = reports::format_litres(d.difference, lang);
    out.title = fr ? "Écart d'index détecté" : "Index gap detected";
    out.body = fr ? station_name + pump + " : l'index de départ (" + fuel + ") dépasse de " +
                        litres + " le dernier index de fin."
                  : station_name + pump + ": the start index (" + fuel + ") is " + litres +
                        " above the last end index.";
  } else if (d.type == "volume") {
    // Volume and cash differences are signed, so a surplus shows "+".
    auto litres = signed_text(d.difference, reports::format_litres(d.difference, lang));
    out.title = fr ? "Écart de volume détecté" : "Volume discrepancy detected";
    out.body =
        fr ? station_name + " : la cuve " + fuel + " s'écarte de " + litres + " des litres vendus."
           : station_name + ": the " + fuel + " tank differs by " + litres +
                 " from the litres sold.";
  } else {
    auto amount = signed_text(d.difference, reports::format_fcfa(d.difference, lang));
    out.title = fr ? "Écart de caisse détecté" : "Cash discrepancy detected";
    out.body = fr ? station_name + " : écart de caisse de " + amount + " à la clôture du quart."
                  : station_name + ": cash variance of " + amount + " at the close of the shift.";
  }
  return out;
}

}  // namespace

std::string record_discrepancy(storage::session& s, const discrepancy_context& where,
                               const detection& what) {
  auto id = util::new_id();
  // Every row starts with status 'pending'; storage::nullable writes the absent optional fields as
  // nulls.
  s.execute(
      "INSERT INTO discrepancy (id, organization_id, station_id, type, status, shift_id, "
      "previous_shift_id, employee_id, entity_type, entity_id, nozzle_id, tank_id, unit, "
      "expected_value, actual_value, difference, detected_at) "
      "VALUES (?, ?, ?, ?, 'pending', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
      {id, where.organization_id, what.station_id, what.type, where.shift_id,
       storage::nullable(where.previous_shift_id), storage::nullable(where.employee_id),
       where.entity_type, where.entity_id, storage::nullable(what.nozzle_id),
       storage::nullable(what.tank_id), where.unit, what.expected_value, what.actual_value,
       what.difference, util::format_instant(where.at)});
  return id;
}

void notify_managers(storage::session& s, const std::string& organization_id,
                     const std::vector<detection>& detections) {
  // With no detections, even the language query is skipped.
  if (detections.empty()) return;
  auto org = s.query_one("SELECT language FROM organization WHERE id = ?", {organization_id});
  auto lang = reports::parse_language(org ? org->text("language") : "");
  for (const auto& d : detections) {
    auto station = s.query_one("SELECT name FROM station WHERE id = ?", {d.station_id});
    // A station that is not found gives an empty station name in the text.
    auto notice = describe(s, lang, station ? station->text("name") : std::string{}, d);
    // Each detection notifies these three roles for its own station.
    notifications::notify_roles(s, organization_id, d.station_id,
                                {"station_manager", "regional_manager", "proprietor"}, notice);
  }
}

}  // namespace tankora::domain::shifts

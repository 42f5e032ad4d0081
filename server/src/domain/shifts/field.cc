// shift.open and shift.close: what the field staff's application sends.
#include <boost/json.hpp>

#include "domain/audit/audit.h"
#include "domain/shifts/discrepancies.h"
#include "domain/shifts/handlers.h"
#include "domain/shifts/litres.h"
#include "domain/shifts/records.h"
#include "domain/shifts/view.h"
#include "domain/stations/lookup.h"
#include "rpc/transaction.h"

namespace tankora::domain::shifts::handlers {
namespace json = boost::json;

namespace {

// Shift supervisors and above may act for another member; pompists and
// cashiers only for themselves.
bool acts_for_others(const rpc::caller& who) {
  // Only the caller's primary role counts; a caller without one can act only for themselves. Any
  // role ranked at or above shift_supervisor qualifies.
  auto role = who.primary_role_code();
  return role && rpc::role_rank(*role) >= rpc::role_rank("shift_supervisor");
}

// Reads between 1 and 50 nozzleReadings objects, each a nozzle id and a litre value in [0,
// max_index_litres] under the given field name, and converts the litres to millilitres; callers
// check in.ok() before using the result.
std::vector<index_entry> read_indices(rpc::input& in, std::string_view index_field) {
  std::vector<index_entry> out;
  for (auto& n : in.objects("nozzleReadings", 1, 50)) {
    auto nozzle = n.id("nozzleId");
    auto litres = n.number(index_field, {.min = 0, .max = max_index_litres});
    in.absorb(n);
    out.push_back({nozzle, to_millilitres(litres)});
  }
  return out;
}

// Echoes indices back as litres for the audit record, whole litres as JSON integers.
json::array indices_json(const std::vector<index_entry>& entries) {
  json::array out;
  for (const auto& e : entries)
    out.push_back(json::object{{"nozzleId", e.nozzle_id}, {"index", litres_value(e.index_ml)}});
  return out;
}

// The answer is read afresh after the write so it has the same shape as shift.getById; a shift the
// caller cannot see becomes NOT_FOUND.
answer detail_of(rpc::context& ctx, const std::string& shift_id) {
  auto shift = rpc::in_read<std::optional<json::object>>(
      ctx.db, [&](storage::session& s) { return shift_detail(s, ctx.user(), shift_id); });
  if (!shift) return rpc::error::not_found("Shift not found");
  return json::value(std::move(*shift));
}

}  // namespace

answer open(rpc::context& ctx, rpc::input& in) {
  auto pump_id = in.id("pumpId");
  auto named_employee = in.optional_id("employeeId");
  auto starts = read_indices(in, "startIndex");
  // All input is validated before any database work is started.
  if (!in.ok()) return in.error();
  const auto& who = ctx.user();
  // With no employeeId the caller opens the shift for themselves, which needs no supervisor rank.
  auto employee = named_employee.value_or(who.user_id);
  if (employee != who.user_id && !acts_for_others(who))
    return rpc::error::forbidden(
        "employeeId: only a shift supervisor or a manager may open a shift for someone else");

  // The pump lookup, the membership check, the insert, the audit entry and the notifications all
  // run on the one session s inside in_transaction.
  auto outcome =
      rpc::in_transaction<opened>(ctx.db, [&](storage::session& s) -> rpc::result<opened> {
        // find_pump takes the caller, so a pump outside their reach reads as not found rather than
        // forbidden.
        auto pump = stations::find_pump(s, who, pump_id);
        if (!pump) return rpc::error::not_found("Pump not found");
        // The refusal names the employeeId field only when the client sent one; otherwise it
        // speaks to the caller about themselves.
        if (!may_work_at(s, ctx.organization_id(), pump->station_id, employee))
          return rpc::error::bad_request(
              named_employee ? "employeeId: is not a member who works shifts at this station"
                             : "You do not work shifts at this station");
        // The employee works the shift while the caller is stored as the one who recorded it; the
        // two differ when a supervisor opens for someone.
        auto made = open_shift(
            s, {ctx.organization_id(), pump_id, employee, who.user_id, starts, util::now()});
        if (!made) return made.error();
        audit::record(s, who,
                      {"shift.open", "shift", made->shift_id,
                       json::object{{"pumpId", pump_id},
                                    {"employeeId", employee},
                                    {"startIndices", indices_json(starts)},
                                    {"discrepancies", made->detections.size()}}});
        // Only this shift's detections are passed, and managers are notified once per detection,
        // so a shift without gaps notifies no one.
        notify_managers(s, ctx.organization_id(), made->detections);
        return made;
      });
  if (!outcome) return outcome.error();
  return detail_of(ctx, outcome->shift_id);
}

answer close(rpc::context& ctx, rpc::input& in) {
  auto shift_id = in.id("shiftId");
  auto ends = read_indices(in, "endIndex");
  // One bound for all four amounts; only countedCash is required, the other three default to zero.
  const rpc::integer_rule amount{.min = 0, .max = max_amount};
  payments paid{in.integer("countedCash", amount),
                in.optional_integer("mobileMoneyAmount", amount).value_or(0),
                in.optional_integer("cardAmount", amount).value_or(0),
                in.optional_integer("otherPaymentAmount", amount).value_or(0)};
  auto notes = in.optional_text("notes", {.max = 2000});
  std::vector<tank_dip> dips;
  // Between 0 and 50 tank dips, opening and closing volumes in litres converted to millilitres.
  for (auto& d : in.objects("tankDips", 0, 50)) {
    auto tank = d.id("tankId");
    auto opening = d.number("openingVolume", {.min = 0, .max = max_index_litres});
    auto closing = d.number("closingVolume", {.min = 0, .max = max_index_litres});
    in.absorb(d);
    dips.push_back({tank, to_millilitres(opening), to_millilitres(closing)});
  }
  if (!in.ok()) return in.error();
  const auto& who = ctx.user();

  auto outcome =
      rpc::in_transaction<closed>(ctx.db, [&](storage::session& s) -> rpc::result<closed> {
        // Visibility is checked before the role, so a shift out of the caller's reach reads as not
        // found rather than forbidden.
        if (!visible_shift_station(s, who, shift_id))
          return rpc::error::not_found("Shift not found");
        if (!acts_for_others(who)) {
          auto worker = s.query_one("SELECT employee_id FROM shift WHERE id = ?", {shift_id});
          // A pompist or cashier must be the shift's employee; a shift with no employee never
          // matches and is refused.
          if (worker->optional_text("employee_id") != who.user_id)
            return rpc::error::forbidden(
                "Only the shift's attendant, a shift supervisor or a manager may close this shift");
        }
        // close_shift re-checks that the shift is open and does the arithmetic and detections.
        auto done = close_shift(s, {ctx.organization_id(), shift_id, who.user_id, ends, paid, notes,
                                    dips, util::now()});
        if (!done) return done.error();
        audit::record(s, who,
                      {"shift.close", "shift", shift_id,
                       json::object{{"endIndices", indices_json(ends)},
                                    {"status", done->status},
                                    {"countedCash", paid.counted_cash},
                                    {"mobileMoneyAmount", paid.mobile_money},
                                    {"cardAmount", paid.card},
                                    {"otherPaymentAmount", paid.other},
                                    {"tankDips", dips.size()},
                                    {"discrepancies", done->detections.size()}}});
        // Notifies managers about the volume and monetary discrepancies found at close, if any.
        notify_managers(s, ctx.organization_id(), done->detections);
        return done;
      });
  if (!outcome) return outcome.error();
  return detail_of(ctx, shift_id);
}

}  // namespace tankora::domain::shifts::handlers

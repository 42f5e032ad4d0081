// shift.correct: a manager replaces the end indices of a closed shift.
#include <boost/json.hpp>

#include "domain/audit/audit.h"
#include "domain/shifts/handlers.h"
#include "domain/shifts/litres.h"
#include "domain/shifts/records.h"
#include "domain/shifts/view.h"
#include "rpc/transaction.h"

namespace tankora::domain::shifts::handlers {
namespace json = boost::json;

// Reads the corrected end indices and the reason, applies the correction and its audit entry in
// one transaction, then reads the updated shift back to answer with it.
answer correct(rpc::context& ctx, rpc::input& in) {
  auto shift_id = in.id("shiftId");
  std::vector<index_entry> ends;
  json::array given;
  // Takes 1 to 50 readings; each entry's errors are absorbed into the outer input, so the single
  // in.ok() check covers them all.
  for (auto& n : in.objects("nozzleReadings", 1, 50)) {
    auto nozzle = n.id("nozzleId");
    auto litres = n.number("correctedEndIndex", {.min = 0, .max = max_index_litres});
    in.absorb(n);
    // Indices are stored in millilitres; the audit echoes the value converted back from
    // millilitres, not the raw number given.
    ends.push_back({nozzle, to_millilitres(litres)});
    given.push_back(json::object{{"nozzleId", nozzle},
                                 {"correctedEndIndex", litres_value(ends.back().index_ml)}});
  }
  auto reason = in.text("reason", {.max = 2000});
  if (!in.ok()) return in.error();
  const auto& who = ctx.user();

  auto outcome =
      rpc::in_transaction<corrected>(ctx.db, [&](storage::session& s) -> rpc::result<corrected> {
        // A shift the caller cannot see is answered like one that does not exist.
        if (!visible_shift_station(s, who, shift_id))
          return rpc::error::not_found("Shift not found");
        auto done = correct_shift(
            s, {ctx.organization_id(), shift_id, who.user_id, ends, reason, util::now()});
        // A refused correction returns before the audit entry is written.
        if (!done) return done.error();
        audit::record(s, who,
                      {"shift.correct", "shift", shift_id,
                       json::object{{"reason", reason},
                                    {"nozzleReadings", given},
                                    {"litersSoldBefore", litres_value(done->volume_before_ml)},
                                    {"litersSoldAfter", litres_value(done->volume_after_ml)},
                                    {"revenueBefore", done->revenue_before},
                                    {"revenueAfter", done->revenue_after},
                                    {"status", done->status}}});
        return done;
      });
  if (!outcome) return outcome.error();
  // The shift is read in a separate session after the transaction; if it cannot be seen there, the
  // answer is NOT_FOUND.
  auto shift = rpc::in_read<std::optional<json::object>>(
      ctx.db, [&](storage::session& s) { return shift_detail(s, who, shift_id); });
  if (!shift) return rpc::error::not_found("Shift not found");
  return json::value(std::move(*shift));
}

}  // namespace tankora::domain::shifts::handlers

// shift.list and shift.getById.
#include <boost/json.hpp>

#include "domain/shifts/handlers.h"
#include "domain/shifts/view.h"
#include "rpc/transaction.h"

namespace tankora::domain::shifts::handlers {
namespace json = boost::json;

answer list(rpc::context& ctx, rpc::input& in) {
  // The status filter is optional and limited to the three shift statuses.
  auto status = in.optional_one_of("status", {"open", "closed", "closed_zero_sales"});
  // Paging defaults to 50 items with 500 as the upper limit, matching the limit?=50 of shift.list.
  auto page = in.page(50, 500);
  // Bad input is answered before any read is started.
  if (!in.ok()) return in.error();
  return json::value(rpc::in_read<json::object>(
      ctx.db, [&](storage::session& s) { return shift_page(s, ctx.user(), status, page); }));
}

// "Nothing" rather than an error: the detail page shows its own not-found state.
answer get_by_id(rpc::context& ctx, rpc::input& in) {
  auto id = in.id("id");
  if (!in.ok()) return in.error();
  auto shift = rpc::in_read<std::optional<json::object>>(
      ctx.db, [&](storage::session& s) { return shift_detail(s, ctx.user(), id); });
  // An unknown or out-of-reach shift answers JSON null, so a client cannot tell the two apart.
  if (!shift) return json::value(nullptr);
  return json::value(std::move(*shift));
}

}  // namespace tankora::domain::shifts::handlers

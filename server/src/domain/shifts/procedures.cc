/*
 * Registers the five shift procedures with the registry under three access rules: field roles for
 * opening and closing, the view_shifts permission for the two reads, and manager roles for
 * correction. Writes go through mutation and reads through query.
 */
#include "domain/shifts/procedures.h"

#include "domain/shifts/handlers.h"

namespace tankora::domain::shifts {

void register_procedures(rpc::registry& procedures) {
  // Role rules match the caller's roles against these codes; reading depends on a permission flag
  // instead of a role.
  auto field_staff =
      rpc::access_rule::any_role_of({"pompist", "cashier", "shift_supervisor", "station_manager",
                                     "regional_manager", "proprietor"});
  auto viewers = rpc::access_rule::flag(rpc::permission::view_shifts);
  auto managers =
      rpc::access_rule::any_role_of({"station_manager", "regional_manager", "proprietor"});

  procedures.mutation("shift.open", field_staff, handlers::open);
  procedures.mutation("shift.close", field_staff, handlers::close);
  procedures.query("shift.list", viewers, handlers::list);
  procedures.query("shift.getById", viewers, handlers::get_by_id);
  procedures.mutation("shift.correct", managers, handlers::correct);
}

}  // namespace tankora::domain::shifts

/*
 * Binds each station procedure name to its handler and access rule: reads are open to any member,
 * and every change needs the manage-settings flag.
 */
#include "domain/stations/procedures.h"

#include "domain/stations/handlers.h"

namespace tankora::domain::stations {

void register_procedures(rpc::registry& procedures) {
  auto any_member = rpc::access_rule::member();
  // The pages offer station changes to proprietors only, and nothing narrows
  // that for station-bound managers, so every change needs canManageSettings.
  auto settings = rpc::access_rule::flag(rpc::permission::manage_settings);

  // Both queries stay open to members, and station_detail still answers nothing for a station
  // outside the caller's scope.
  procedures.query("station.list", any_member, handlers::list);
  procedures.query("station.getById", any_member, handlers::get_by_id);

  // Every mutation below shares the one settings rule, so granting or withdrawing that flag covers
  // all station and equipment changes at once.
  procedures.mutation("station.create", settings, handlers::create);
  procedures.mutation("station.update", settings, handlers::update);
  procedures.mutation("station.deactivate", settings, handlers::deactivate);
  procedures.mutation("station.addTank", settings, handlers::add_tank);
  procedures.mutation("station.updateTank", settings, handlers::update_tank);
  procedures.mutation("station.deleteTank", settings, handlers::delete_tank);
  procedures.mutation("station.addPump", settings, handlers::add_pump);
  procedures.mutation("station.updatePump", settings, handlers::update_pump);
  procedures.mutation("station.deletePump", settings, handlers::delete_pump);
  procedures.mutation("station.addNozzle", settings, handlers::add_nozzle);
  procedures.mutation("station.updateNozzle", settings, handlers::update_nozzle);
  procedures.mutation("station.deleteNozzle", settings, handlers::delete_nozzle);
}

}  // namespace tankora::domain::stations

#pragma once
#include "rpc/procedure.h"

namespace tankora::domain::stations {

// Reading, for every member, limited to the stations the caller may see
// (a station-bound role sees only its own):
//   station.list     {limit?=100, offset?=0, search?} -> {items: [{id, name, location,
//                    phone, isActive}], total}; name order; search ignores case, on
//                    name and location
//   station.getById  {id} -> the station (detail.h), or null when unknown,
//                    foreign or out of scope
// Changing, for canManageSettings; unknown or foreign ids are NOT_FOUND:
//   station.create      {name, location, phone?, gpsCoordinates?,
//                        tanks: [{fuelType, capacity}],
//                        pumps: [{label?, nozzles: [{tankIndex}] (1+)}],
//                        fuelPrices: [{fuelType, pricePerLiter}]} -> the station
//   station.update      {id, name, location, phone|null, gpsCoordinates|null} -> {id}
//   station.deactivate  {id} -> {id, isActive: false}
//   station.addTank     {stationId, fuelType, capacity} -> {id}
//   station.updateTank  {id, fuelType, capacity} -> {id}
//   station.deleteTank  {id} -> {id, removedNozzleIds, removedPumpIds}
//   station.addPump     {stationId, label?, nozzles: [{tankId}] (1+)} -> {id, nozzleIds}
//   station.updatePump  {id, label|null} -> {id}
//   station.deletePump  {id} -> {id, removedNozzleIds}
//   station.addNozzle   {pumpId, tankId} -> {id}
//   station.updateNozzle {id, tankId} -> {id}
//   station.deleteNozzle {id} -> {id}
// Capacities are whole litres from 10,000 to 100,000; a nozzle draws from a
// tank of its own station; equipment that shift records refer to is kept
// (CONFLICT, "... shift records" / "... shift readings").
void register_procedures(rpc::registry& procedures);

}  // namespace tankora::domain::stations

#pragma once
#include "rpc/procedure.h"

namespace tankora::domain::prices {

// fuelPrice.current  {stationId} -> [{id, fuelType, pricePerLiter, effectiveFrom}]
//                    the periods in force, essence, diesel, super order
// fuelPrice.history  {stationId, fuelType?, limit?=50, offset?=0}
//                    -> {items: [{id, fuelType, pricePerLiter, effectiveFrom,
//                       effectiveUntil}], total}, newest first
// fuelPrice.update   {stationId, fuelType, pricePerLiter >= 1}
//                    -> the new period {id, fuelType, pricePerLiter, effectiveFrom,
//                       effectiveUntil: null}; canManageSettings
// Reading needs a station the caller may see; an unknown, foreign or
// out-of-scope station is NOT_FOUND "Station not found".
void register_procedures(rpc::registry& procedures);

}  // namespace tankora::domain::prices

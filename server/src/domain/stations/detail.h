#pragma once
// The station as station.getById answers it, shared with station.create.
#include <boost/json/object.hpp>
#include <optional>
#include <string_view>

#include "rpc/access.h"
#include "storage/database.h"

namespace tankora::domain::stations {

// {id, name, location, phone, gpsCoordinates, isActive, createdAt,
//  assignedUserCount, supplierCount,
//  currentPrices: [{id, fuelType, pricePerLiter}] (essence, diesel, super),
//  tanks: [{id, fuelType, capacity, currentVolume}] (litres, service order),
//  pumps: [{id, label, nozzles: [{id, tankId, fuelType, currentIndex}]}]}
// nullopt when the caller may not see the station.
std::optional<boost::json::object> station_detail(storage::session& s, const rpc::caller& who,
                                                  std::string_view id);

// Litres from stored millilitres: a whole number when exact, else a fraction.
boost::json::value litres(std::int64_t millilitres);

}  // namespace tankora::domain::stations

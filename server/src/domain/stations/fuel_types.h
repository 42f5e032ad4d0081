#pragma once
// The fuel type codes a station sells, in the order pages show them.
#include <optional>
#include <string>
#include <string_view>

#include "rpc/input.h"

namespace tankora::domain::stations {

// essence 0, diesel 1, super 2; any other code sorts after them.
int fuel_type_order(std::string_view code);

// Readers for a fuel type field: "fuelType: must be one of essence, diesel, super".
std::string read_fuel_type(rpc::input& in, std::string_view field);
std::optional<std::string> read_optional_fuel_type(rpc::input& in, std::string_view field);

}  // namespace tankora::domain::stations

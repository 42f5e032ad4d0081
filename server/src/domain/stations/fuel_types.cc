/*
 * Fixed fuel codes: a display sort rank, and readers that accept only essence, diesel or super.
 */
#include "domain/stations/fuel_types.h"

namespace tankora::domain::stations {

int fuel_type_order(std::string_view code) {
  if (code == "essence") return 0;
  if (code == "diesel") return 1;
  if (code == "super") return 2;
  // Unknown codes share rank 3, after all known ones.
  return 3;
}

std::string read_fuel_type(rpc::input& in, std::string_view field) {
  return in.one_of(field, {"essence", "diesel", "super"});
}

std::optional<std::string> read_optional_fuel_type(rpc::input& in, std::string_view field) {
  return in.optional_one_of(field, {"essence", "diesel", "super"});
}

}  // namespace tankora::domain::stations

/*
 * Reads the name, location, phone and GPS fields shared by create and update, and tank capacities.
 * Failures are recorded on the rpc::input so callers can gather every error and check in.ok()
 * once. Unreadable GPS text fails only its own field; the other fields are still read.
 */
#include "domain/stations/station_input.h"

#include "domain/stations/gps.h"

namespace tankora::domain::stations {

station_fields read_station_fields(rpc::input& in) {
  station_fields out;
  out.name = in.text("name", {.max = 100});
  out.location = in.text("location", {.max = 200});
  out.phone = in.optional_text("phone", {.max = 40});
  if (auto gps = in.optional_text("gpsCoordinates", {.max = 100})) {
    out.gps_coordinates = normalize_gps_text(*gps);
    if (!out.gps_coordinates)
      in.fail("gpsCoordinates",
              "must be a latitude from -90 to 90 and a longitude from -180 to 180 "
              "joined by a comma, e.g. 4.0511,9.7679");
  }
  return out;
}

std::int64_t read_capacity(rpc::input& in, std::string_view field) {
  return in.integer(field, {.min = 10000, .max = 100000});
}

}  // namespace tankora::domain::stations

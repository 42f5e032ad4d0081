#pragma once
// Readers for the station fields that station.create and station.update share.
#include <optional>
#include <string>
#include <string_view>

#include "rpc/input.h"

namespace tankora::domain::stations {

struct station_fields {
  std::string name;                            // 1 to 100 characters, trimmed
  std::string location;                        // 1 to 200 characters, trimmed
  std::optional<std::string> phone;            // blank or absent: none
  std::optional<std::string> gps_coordinates;  // normalized; blank or absent: none
};

station_fields read_station_fields(rpc::input& in);

// Tank capacity in whole litres, 10,000 to 100,000.
std::int64_t read_capacity(rpc::input& in, std::string_view field);

}  // namespace tankora::domain::stations

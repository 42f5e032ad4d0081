#pragma once
// A station's coordinates in their stored text form: latitude and longitude as
// plain decimal numbers joined by one comma, "4.0511,9.7679".
#include <optional>
#include <string>
#include <string_view>

namespace tankora::domain::stations {

struct gps_point {
  double latitude;   // [-90, 90]
  double longitude;  // [-180, 180]
};

// Splits `text` at commas and trims each piece; accepts exactly two plain
// decimal numbers ("-8.0029", "+4", "12.", ".5"; no exponent, no "inf"/"nan")
// within range. Anything else, blank text included, gives nullopt.
std::optional<gps_point> parse_gps_text(std::string_view text);

// The stored form: each number in its shortest fixed-point spelling that reads
// back as the same double, joined by a comma without blanks ("4.0511,9.7679").
std::string to_gps_text(gps_point point);

// parse_gps_text then to_gps_text: nullopt for invalid text.
std::optional<std::string> normalize_gps_text(std::string_view text);

}  // namespace tankora::domain::stations

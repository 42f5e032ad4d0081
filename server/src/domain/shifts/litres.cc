/*
 * Converts between the litres the API carries as doubles and the whole millilitres that are
 * stored, and renders millilitres back as JSON numbers or message text. The text form avoids
 * floating point entirely by splitting into whole litres and a three-digit remainder.
 */
#include "domain/shifts/litres.h"

#include <cmath>

namespace tankora::domain::shifts {

// std::llround rounds to the nearest integer with halves away from zero, so negative litres give
// negative millilitres symmetrically.
std::int64_t to_millilitres(double litres) { return std::llround(litres * 1000.0); }

boost::json::value litres_value(std::int64_t millilitres) {
  // Whole litres go out as a JSON integer so clients see 120000 rather than 120000.0.
  if (millilitres % 1000 == 0) return millilitres / 1000;
  return static_cast<double>(millilitres) / 1000.0;
}

boost::json::value litres_value(const std::optional<std::int64_t>& millilitres) {
  if (!millilitres) return nullptr;
  return litres_value(*millilitres);
}

std::string litres_text(std::int64_t millilitres) {
  std::string sign = millilitres < 0 ? "-" : "";
  auto magnitude = millilitres < 0 ? -millilitres : millilitres;
  auto text = sign + std::to_string(magnitude / 1000);
  auto rest = magnitude % 1000;
  if (rest == 0) return text;
  // Adding 1000 pads the remainder to three digits: a remainder of 50 gives "1050", then "050",
  // then "05" once trailing zeros are stripped.
  auto decimals = std::to_string(1000 + rest).substr(1);
  while (decimals.back() == '0') decimals.pop_back();
  return text + "." + decimals;
}

}  // namespace tankora::domain::shifts

#pragma once
// Meter indices and volumes travel as litres (numbers with up to three
// decimals) and are kept as whole millilitres.
#include <boost/json/value.hpp>
#include <cstdint>
#include <optional>
#include <string>

namespace tankora::domain::shifts {

// The nearest whole millilitre of `litres`.
std::int64_t to_millilitres(double litres);

// Litres as a JSON number: whole litres as an integer, else a decimal.
boost::json::value litres_value(std::int64_t millilitres);
// The same, nullable.
boost::json::value litres_value(const std::optional<std::int64_t>& millilitres);

// "120000", "120000.5", "-80.25": for messages.
std::string litres_text(std::int64_t millilitres);

}  // namespace tankora::domain::shifts

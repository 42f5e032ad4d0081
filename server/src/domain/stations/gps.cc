/*
 * Parses coordinate text into a range-checked latitude and longitude pair and writes it back in
 * one canonical spelling. parse_gps_text splits at commas and trims blanks, then passes each piece
 * through plain_decimal's shape check and applies the range bounds. to_gps_text prints each double
 * with shortest_fixed. normalize_gps_text chains the two, so equal points get the same stored
 * text.
 */
#include "domain/stations/gps.h"

#include <array>
#include <charconv>
#include <cmath>
#include <vector>

namespace tankora::domain::stations {
namespace {

std::string_view trimmed(std::string_view s) {
  const auto* blanks = " \t\r\n\f\v";
  auto first = s.find_first_not_of(blanks);
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(blanks) - first + 1);
}

// from_chars alone would also take "inf", "nan" and exponents; the stored form
// is plain decimals only, so the shape is checked first.
std::optional<double> plain_decimal(std::string_view s) {
  // from_chars takes a leading '-' but not '+'.
  bool plus = s.starts_with('+');
  if (plus) s.remove_prefix(1);
  // The sign is skipped only for the shape check: a '+' is already gone, and a '-' stays in s for
  // from_chars.
  std::string_view body = !plus && s.starts_with('-') ? s.substr(1) : s;
  std::size_t digits = 0;
  std::size_t points = 0;
  for (char c : body) {
    if (c >= '0' && c <= '9')
      ++digits;
    else if (c == '.')
      ++points;
    else
      return std::nullopt;
  }
  // Rejects a bare sign or point ("-", ".") and a second point ("4..1").
  if (digits == 0 || points > 1) return std::nullopt;
  double value = 0;
  auto [end, error] =
      std::from_chars(s.data(), s.data() + s.size(), value, std::chars_format::fixed);
  // end must reach the last character, so a text that parses only as a prefix still fails.
  if (error != std::errc{} || end != s.data() + s.size() || !std::isfinite(value))
    return std::nullopt;
  return value;
}

std::string shortest_fixed(double value) {
  if (value == 0) value = 0;  // "-0" would read oddly on a map link
  // Fixed format without a precision gives the shortest digits that read back as the same double;
  // 400 characters fits every double in fixed form.
  std::array<char, 400> buffer{};
  auto [end, error] =
      std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed);
  return {buffer.data(), end};
}

}  // namespace

std::optional<gps_point> parse_gps_text(std::string_view text) {
  std::vector<std::string_view> pieces;
  std::size_t start = 0;
  while (true) {
    auto comma = text.find(',', start);
    pieces.push_back(trimmed(text.substr(
        start, comma == std::string_view::npos ? std::string_view::npos : comma - start)));
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  // "1,2,3" gives three pieces and "4.0511" one, so both fail here; "1," passes this count, but
  // its empty second piece fails plain_decimal.
  if (pieces.size() != 2) return std::nullopt;
  auto latitude = plain_decimal(pieces[0]);
  auto longitude = plain_decimal(pieces[1]);
  if (!latitude || !longitude) return std::nullopt;
  if (*latitude < -90 || *latitude > 90 || *longitude < -180 || *longitude > 180)
    return std::nullopt;
  return gps_point{*latitude, *longitude};
}

std::string to_gps_text(gps_point point) {
  return shortest_fixed(point.latitude) + "," + shortest_fixed(point.longitude);
}

std::optional<std::string> normalize_gps_text(std::string_view text) {
  auto point = parse_gps_text(text);
  if (!point) return std::nullopt;
  return to_gps_text(*point);
}

}  // namespace tankora::domain::stations

#pragma once
// Case-insensitive search and name order for station lists. Both are done in
// the service rather than in SQL because SQLite's LOWER and collation know only
// ASCII while PostgreSQL's follow the server's locale: "Énergie" must be found
// by "énergie" and sort before "Faso" on either engine.
#include <string>
#include <string_view>

namespace tankora::domain::stations {

// Unicode case folding of UTF-8 text; invalid sequences become U+FFFD.
std::string fold_case(std::string_view text);

// Whether `text` contains `folded_needle` (already folded) ignoring case.
bool contains_ignoring_case(std::string_view text, std::string_view folded_needle);

// Negative, zero or positive as `a` sorts before, with or after `b` for a
// French reader: case and accents decide only between otherwise equal names.
// Thread-safe.
int compare_names(std::string_view a, std::string_view b);

}  // namespace tankora::domain::stations

#pragma once
// Small text transformations on SQL shared by both backends.
#include <string>
#include <string_view>
#include <vector>

namespace tankora::storage {

struct numbered_statement {
  std::string text;    // "?" placeholders replaced by "$1", "$2", ...
  int parameters = 0;  // how many placeholders were numbered
};

// Numbers the "?" placeholders for PostgreSQL. A "?" inside a quoted literal
// ('...'), a quoted identifier ("...") or a comment (-- ... and /* ... */) is
// left alone.
numbered_statement number_placeholders(std::string_view sql);

// Splits a migration script into statements. A statement ends with a line whose
// last non-blank character is ";" (the ";" is dropped); a line that is only a
// "--" comment never ends one. Pieces holding nothing but blanks and comments
// are left out.
std::vector<std::string> split_statements(std::string_view script);

}  // namespace tankora::storage

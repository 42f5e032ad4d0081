/*
 * Writes a table as CSV once check_table has accepted its shape: the title record first, one
 * record per row, then the totals record when present.
 */
#include "reports/csv.h"

#include <string_view>

#include "reports/table_check.h"

namespace tankora::reports {
namespace {

void append_field(std::string& out, std::string_view field) {
  // Only a comma, double quote, CR or LF forces quoting; blanks and semicolons are written as they
  // are.
  if (field.find_first_of(",\"\r\n") == std::string_view::npos) {
    out += field;
    return;
  }
  out += '"';
  for (char c : field) {
    // Each inner quote is doubled, so Pompe "Nord" becomes "Pompe ""Nord""".
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}

// The template lets one writer serve both the title views and the rows of strings.
template <class Cells>
void append_record(std::string& out, const Cells& cells) {
  bool first = true;
  for (const auto& cell : cells) {
    if (!first) out += ',';
    first = false;
    append_field(out, cell);
  }
  out += "\r\n";
}

}  // namespace

std::string to_csv(const table& t) {
  // Validation runs first, so a malformed table throws before any text is built.
  check_table(t, 0);
  std::string out;
  // These are views into the column titles and stay valid as long as t does.
  std::vector<std::string_view> titles;
  titles.reserve(t.columns.size());
  for (const auto& c : t.columns) titles.emplace_back(c.title);
  append_record(out, titles);
  for (const auto& row : t.rows) append_record(out, row);
  if (!t.totals.empty()) append_record(out, t.totals);
  return out;
}

}  // namespace tankora::reports

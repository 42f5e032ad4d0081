#pragma once
// The neutral document model every report fills in. The renderers (csv.h,
// pdf.h) only lay it out: all texts, numbers and dates arrive already
// formatted (format.h helps), so one model gives the same figures in both
// files.
#include <chrono>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "reports/language.h"

namespace tankora::reports {

enum class align { left, right };

struct column {
  std::string title;
  align alignment = align::left;  // numbers and amounts: right
  // Relative weight, > 0. In the PDF every column first gets the room its
  // widest text needs; the weight shares out what is left, or, when the page
  // is too narrow, the room of the columns that must be cut short.
  double width = 1;
};

struct table {
  std::string title;  // section title above the table; empty for none
  std::vector<column> columns;
  // Each row holds exactly one cell per column.
  std::vector<std::vector<std::string>> rows;
  // Empty for no totals row; otherwise one cell per column, drawn last in bold.
  std::vector<std::string> totals;
};

struct document {
  std::string title;         // "Rapport des quarts"
  std::string organization;  // the organization's name
  std::string period;        // "16/11/2026 – 16/12/2026"
  std::string generated_at;  // "16/12/2026 09:19"
  // Figures shown as labelled cards under the header: {label, value}.
  std::vector<std::pair<std::string, std::string>> summary;
  std::vector<table> tables;
  // Language of the few labels the engine draws itself ("Page 2 / 5",
  // "Généré le", "(suite)").
  reports::language language = language::fr;
  // Written as the PDF's creation and modification dates. Left empty, the PDF
  // carries the moment it was drawn, so two renderings differ in those bytes.
  std::optional<std::chrono::sys_seconds> created;
};

}  // namespace tankora::reports

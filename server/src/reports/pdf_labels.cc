/*
 * Builds the few fixed texts the PDF renderer writes, picking French or English wording from the
 * language. Each label joins its wording to the given text.
 */
#include "reports/pdf_labels.h"

namespace tankora::reports {

// The language is ignored because both languages print the same footer, e.g. page 2 of 5 gives
// "Page 2 / 5".
std::string page_label(std::size_t page, std::size_t pages, language) {
  return "Page " + std::to_string(page) + " / " + std::to_string(pages);
}

std::string period_label(std::string_view period, language lang) {
  // French puts a no-break space before the colon.
  return std::string(lang == language::fr ? "Période\u00A0: " : "Period: ") + std::string(period);
}

std::string generated_label(std::string_view when, language lang) {
  return std::string(lang == language::fr ? "Généré le " : "Generated on ") + std::string(when);
}

// The title comes first and the mark is appended, so "Quarts" becomes "Quarts (suite)".
std::string continued_label(std::string_view title, language lang) {
  return std::string(title) + (lang == language::fr ? " (suite)" : " (continued)");
}

std::string_view no_data_label(language lang) {
  return lang == language::fr ? "Aucune donnée" : "No data";
}

}  // namespace tankora::reports

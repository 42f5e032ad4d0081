#pragma once
// The few texts the PDF renderer writes itself, in the document's language.
#include <cstddef>
#include <string>
#include <string_view>

#include "reports/language.h"

namespace tankora::reports {

std::string page_label(std::size_t page, std::size_t pages, language lang);  // "Page 2 / 5"
std::string period_label(std::string_view period, language lang);            // "Période : …"
std::string generated_label(std::string_view when, language lang);           // "Généré le …"
std::string continued_label(std::string_view title, language lang);          // "… (suite)"
std::string_view no_data_label(language lang);                               // "Aucune donnée"

}  // namespace tankora::reports

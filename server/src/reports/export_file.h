#pragma once
// What a report procedure hands back besides the content: the content in the
// form the pages expect and the file name it is saved under.
#include <chrono>
#include <string>
#include <string_view>

namespace tankora::reports {

// Standard Base64 ("A"-"Z", "a"-"z", "0"-"9", "+", "/") with "=" padding, no
// line breaks: how PDF bytes travel in a report result's `data`.
std::string to_base64(std::string_view bytes);

// "<report>_<from>_<to>.<extension>" with the days as YYYY-MM-DD, e.g.
// "shift-report_2026-11-16_2026-12-16.pdf". Characters of `report` and
// `extension` outside [A-Za-z0-9_-] become "-", so the suggestion is always a
// plain file name.
std::string export_file_name(std::string_view report, std::chrono::year_month_day from,
                             std::chrono::year_month_day to, std::string_view extension);

}  // namespace tankora::reports

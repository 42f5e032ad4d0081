#pragma once
// Number and date texts shared by every report, in the organization's language.
//
// French follows what the pages show through Intl "fr-FR": digits grouped by
// three with a narrow no-break space (U+202F), decimal comma, day/month/year.
// English follows "en-US": comma groups, decimal point, month/day/year.
// Amounts and their unit are joined by a no-break space (U+00A0) in French, as
// French typography wants, and by a plain space in English. A negative value
// starts with "-" in both.
#include <chrono>
#include <cstdint>
#include <string>

#include "reports/language.h"

namespace tankora::reports {

// Whole FCFA: "1 234 567 FCFA" (fr), "1,234,567 FCFA" (en).
std::string format_fcfa(std::int64_t amount, language lang);

// A grouped integer without unit: "1 234 567" (fr), "1,234,567" (en).
std::string format_integer(std::int64_t value, language lang);

// Millilitres shown as litres with two decimals, rounded half away from zero:
// 1234500 -> "1 234,50 L" (fr), "1,234.50 L" (en).
std::string format_litres(std::int64_t millilitres, language lang);

// Calendar day: "16/12/2026" (fr), "12/16/2026" (en).
std::string format_date(std::chrono::year_month_day day, language lang);

// An instant shown at `utc_offset` from UTC (the service keeps no time zone;
// the caller passes the one to show): "16/12/2026 09:19" (fr),
// "12/16/2026, 09:19 AM" (en).
std::string format_date_time(std::chrono::sys_time<std::chrono::milliseconds> t, language lang,
                             std::chrono::minutes utc_offset = std::chrono::minutes{0});

// "16/11/2026 – 16/12/2026": both days joined by an en dash.
std::string format_period(std::chrono::year_month_day from, std::chrono::year_month_day to,
                          language lang);

}  // namespace tankora::reports

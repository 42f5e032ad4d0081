#pragma once
// Instants and calendar days as the service stores and speaks them.
// Instants are UTC with millisecond precision, written "2026-12-16T09:19:45.123Z":
// fixed width, so text order is time order in both databases.
#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace tankora::util {

using instant = std::chrono::sys_time<std::chrono::milliseconds>;

// The current instant. Honors the process-wide offset below.
instant now();

// Shifts now() by `offset`; lets tests and demo seeding act as if time had passed.
void set_clock_offset(std::chrono::milliseconds offset);

// "YYYY-MM-DDTHH:MM:SS.mmmZ".
std::string format_instant(instant t);

// Accepts ISO 8601 with a "Z" or "+HH:MM"/"-HH:MM" suffix, with or without
// fractional seconds (any number of digits, truncated to milliseconds), and
// a plain day "YYYY-MM-DD" (midnight UTC). Anything else gives nullopt.
std::optional<instant> parse_instant(std::string_view text);

// "YYYY-MM-DD".
std::string format_day(std::chrono::year_month_day day);
// Strict "YYYY-MM-DD" of a real calendar day.
std::optional<std::chrono::year_month_day> parse_day(std::string_view text);

// The UTC calendar day containing t.
std::chrono::year_month_day day_of(instant t);

}  // namespace tankora::util

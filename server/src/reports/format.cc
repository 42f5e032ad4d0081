/*
 * Turns integers, millilitre amounts, calendar days and instants into display text in French or
 * English. Every number goes through magnitude and grouped, which split the decimal digits into
 * threes with the language's separator. The sign is added separately, so the most negative int64
 * still formats. Litres are rounded to centilitres first. Date-times are shifted by a caller-given
 * offset and then split into a day and a clock time.
 */
#include "reports/format.h"

#include <cstdio>

namespace tankora::reports {
namespace {

// U+202F NARROW NO-BREAK SPACE, as Intl "fr-FR" groups digits.
constexpr std::string_view fr_group = "\u202F";
// U+00A0 NO-BREAK SPACE: keeps a figure and its unit on one line.
constexpr std::string_view fr_unit_space = "\u00A0";

std::string_view group_separator(language lang) { return lang == language::fr ? fr_group : ","; }
std::string_view unit_space(language lang) { return lang == language::fr ? fr_unit_space : " "; }

// Works on the magnitude as unsigned so that the most negative value has one.
std::uint64_t magnitude(std::int64_t v) {
  // Subtracting in unsigned arithmetic wraps modulo 2^64, so INT64_MIN gives 9223372036854775808
  // where -v would overflow.
  return v < 0 ? std::uint64_t{0} - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
}

std::string grouped(std::uint64_t value, language lang) {
  const std::string digits = std::to_string(value);
  const std::string_view sep = group_separator(lang);
  std::string out;
  // The leading group holds 1 to 3 digits. 1234567 has 7 digits and 7 % 3 = 1, so "1" comes first,
  // then "234" and "567". For 999 the remainder is 0, so all three digits stay in the lead.
  const std::size_t lead = digits.size() % 3 == 0 ? 3 : digits.size() % 3;
  out.append(digits, 0, lead);
  for (std::size_t i = lead; i < digits.size(); i += 3) {
    out += sep;
    out.append(digits, i, 3);
  }
  return out;
}

std::string two_digits(unsigned v) {
  char b[8];
  // Taking the value modulo 100 keeps the text at exactly two digits.
  std::snprintf(b, sizeof b, "%02u", v % 100);
  return b;
}

}  // namespace

std::string format_integer(std::int64_t value, language lang) {
  return (value < 0 ? "-" : "") + grouped(magnitude(value), lang);
}

std::string format_fcfa(std::int64_t amount, language lang) {
  return format_integer(amount, lang) + std::string(unit_space(lang)) + "FCFA";
}

std::string format_litres(std::int64_t millilitres, language lang) {
  // Centilitres, rounded half away from zero on the magnitude.
  const std::uint64_t cl = (magnitude(millilitres) + 5) / 10;
  // A value that rounds to zero centilitres drops its sign, so -4 ml shows "0.00 L" and not "-0.00
  // L".
  const bool negative = millilitres < 0 && cl != 0;
  std::string out = negative ? "-" : "";
  // Whole litres are grouped and cl % 100 gives the decimals: 123457 cl gives "1,234" and "57".
  out += grouped(cl / 100, lang);
  out += lang == language::fr ? ',' : '.';
  out += two_digits(unsigned(cl % 100));
  out += unit_space(lang);
  out += 'L';
  return out;
}

std::string format_date(std::chrono::year_month_day day, language lang) {
  char b[32];
  const unsigned d = unsigned(day.day());
  const unsigned m = unsigned(day.month());
  const int y = int(day.year());
  // Both languages use the same pattern, and only the order of day and month differs.
  if (lang == language::fr)
    std::snprintf(b, sizeof b, "%02u/%02u/%04d", d, m, y);
  else
    std::snprintf(b, sizeof b, "%02u/%02u/%04d", m, d, y);
  return b;
}

std::string format_date_time(std::chrono::sys_time<std::chrono::milliseconds> t, language lang,
                             std::chrono::minutes utc_offset) {
  const auto local = t + utc_offset;
  // Flooring to days, not truncating, keeps a time shifted below midnight on the previous day:
  // 00:30 with an offset of -60 minutes becomes 23:30 the day before.
  const auto day_start = std::chrono::floor<std::chrono::days>(local);
  // Flooring to minutes drops the seconds without rounding, so 09:19:45.999 shows as 09:19.
  const std::chrono::hh_mm_ss clock{std::chrono::floor<std::chrono::minutes>(local - day_start)};
  const auto hours = unsigned(clock.hours().count());
  const auto minutes = unsigned(clock.minutes().count());
  std::string out = format_date(std::chrono::year_month_day{day_start}, lang);
  if (lang == language::fr) return out + " " + two_digits(hours) + ":" + two_digits(minutes);
  // en-US: 12-hour clock, 12 for noon and midnight.
  const unsigned h12 = hours % 12 == 0 ? 12 : hours % 12;
  return out + ", " + two_digits(h12) + ":" + two_digits(minutes) + (hours < 12 ? " AM" : " PM");
}

std::string format_period(std::chrono::year_month_day from, std::chrono::year_month_day to,
                          language lang) {
  return format_date(from, lang) + " \u2013 " + format_date(to, lang);
}

}  // namespace tankora::reports

/*
 * Converts between millisecond UTC instants, calendar days and their ISO text, with now() shifted
 * by a process-wide offset. parse_instant reuses read_day for the date part, then reads the clock
 * fields, any fraction and a required zone suffix, and converts to UTC by subtracting the zone
 * offset.
 */
#include "util/time.h"

#include <atomic>
#include <cctype>
#include <charconv>
#include <cstdio>

namespace tankora::util {
namespace {

// Relaxed ordering suffices: readers need only the value, not ordering with other memory.
std::atomic<std::int64_t> clock_offset_ms{0};

bool read_number(std::string_view text, std::size_t at, std::size_t width, int& out) {
  if (at + width > text.size()) return false;
  // Checking digits first rejects the sign that from_chars would accept, so "-1" is not read as a
  // number.
  for (std::size_t i = at; i < at + width; ++i)
    if (!std::isdigit(static_cast<unsigned char>(text[i]))) return false;
  auto [ptr, ec] = std::from_chars(text.data() + at, text.data() + at + width, out);
  return ec == std::errc{} && ptr == text.data() + at + width;
}

std::optional<std::chrono::year_month_day> read_day(std::string_view text) {
  int y = 0;
  int m = 0;
  int d = 0;
  // Only the first ten characters are read; parse_day adds the exact-length check.
  if (text.size() < 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
  if (!read_number(text, 0, 4, y) || !read_number(text, 5, 2, m) || !read_number(text, 8, 2, d))
    return std::nullopt;
  std::chrono::year_month_day day{std::chrono::year{y}, std::chrono::month{unsigned(m)},
                                  std::chrono::day{unsigned(d)}};
  // ok() rejects dates such as 2026-02-29 and month 13.
  if (!day.ok()) return std::nullopt;
  return day;
}

}  // namespace

instant now() {
  auto real =
      std::chrono::time_point_cast<std::chrono::milliseconds>(std::chrono::system_clock::now());
  return real + std::chrono::milliseconds(clock_offset_ms.load(std::memory_order_relaxed));
}

void set_clock_offset(std::chrono::milliseconds offset) {
  clock_offset_ms.store(offset.count(), std::memory_order_relaxed);
}

std::string format_instant(instant t) {
  auto day_start = std::chrono::floor<std::chrono::days>(t);
  std::chrono::year_month_day ymd{day_start};
  // floor, not truncation, keeps t - day_start non-negative for instants before 1970.
  std::chrono::hh_mm_ss<std::chrono::milliseconds> clock{t - day_start};
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%04d-%02u-%02uT%02d:%02d:%02d.%03dZ", int(ymd.year()),
                unsigned(ymd.month()), unsigned(ymd.day()), int(clock.hours().count()),
                int(clock.minutes().count()), int(clock.seconds().count()),
                int(clock.subseconds().count()));
  return buffer;
}

std::optional<instant> parse_instant(std::string_view text) {
  auto day = read_day(text);
  if (!day) return std::nullopt;
  instant midnight{std::chrono::sys_days{*day}};
  if (text.size() == 10) return midnight;
  // A space is accepted in place of 'T'.
  if (text[10] != 'T' && text[10] != ' ') return std::nullopt;
  int h = 0;
  int mi = 0;
  int s = 0;
  if (text.size() < 19 || text[13] != ':' || text[16] != ':') return std::nullopt;
  if (!read_number(text, 11, 2, h) || !read_number(text, 14, 2, mi) || !read_number(text, 17, 2, s))
    return std::nullopt;
  // Hour 24 and second 60 are refused.
  if (h > 23 || mi > 59 || s > 59) return std::nullopt;
  std::size_t at = 19;
  std::int64_t millis = 0;
  if (at < text.size() && text[at] == '.') {
    ++at;
    int digits = 0;
    while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at]))) {
      // Digits past the third are consumed but ignored; fewer are scaled up below, so ".1" gives 1
      // * 10 * 10 = 100 ms.
      if (digits < 3) millis = millis * 10 + (text[at] - '0');
      ++digits;
      ++at;
    }
    if (digits == 0) return std::nullopt;
    for (int i = digits; i < 3; ++i) millis *= 10;
  }
  std::int64_t offset_minutes = 0;
  std::string_view zone = text.substr(at);
  // A zone suffix is required: text with no suffix, or with anything after the suffix, is refused.
  if (zone == "Z" || zone == "z") {
    offset_minutes = 0;
  } else if (zone.size() == 6 && (zone[0] == '+' || zone[0] == '-') && zone[3] == ':') {
    int oh = 0;
    int om = 0;
    if (!read_number(zone, 1, 2, oh) || !read_number(zone, 4, 2, om) || oh > 23 || om > 59)
      return std::nullopt;
    offset_minutes = std::int64_t{oh * 60 + om} * (zone[0] == '-' ? -1 : 1);
  } else {
    return std::nullopt;
  }
  // Subtracting the offset gives UTC: 01:00 at +01:00 is 00:00Z, and 23:30 at -01:00 adds an hour
  // to reach 00:30 the next day.
  return midnight + std::chrono::hours(h) + std::chrono::minutes(mi) + std::chrono::seconds(s) +
         std::chrono::milliseconds(millis) - std::chrono::minutes(offset_minutes);
}

std::string format_day(std::chrono::year_month_day day) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%04d-%02u-%02u", int(day.year()), unsigned(day.month()),
                unsigned(day.day()));
  return buffer;
}

std::optional<std::chrono::year_month_day> parse_day(std::string_view text) {
  if (text.size() != 10) return std::nullopt;
  return read_day(text);
}

std::chrono::year_month_day day_of(instant t) {
  return std::chrono::year_month_day{std::chrono::floor<std::chrono::days>(t)};
}

}  // namespace tankora::util

/*
 * Builds what a report hands back besides its content: libsodium's standard Base64 of the bytes,
 * and a file name made of the report name, the two days as YYYY-MM-DD and the extension. Both name
 * parts are reduced to [A-Za-z0-9_-].
 */
#include "reports/export_file.h"

#include <sodium.h>

#include <cstdio>

namespace tankora::reports {
namespace {

std::string plain_name_part(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    const bool keep = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                      c == '_' || c == '-';
    // This works per byte, so a two-byte "é" becomes "--" and a space becomes "-".
    if (!keep) c = '-';
  }
  return out;
}

std::string iso_day(std::chrono::year_month_day day) {
  char b[32];
  // The fields are zero-padded to four, two and two digits, and 32 bytes leaves room for any int
  // year.
  std::snprintf(b, sizeof b, "%04d-%02u-%02u", int(day.year()), unsigned(day.month()),
                unsigned(day.day()));
  return b;
}

}  // namespace

std::string to_base64(std::string_view bytes) {
  const std::size_t size = sodium_base64_encoded_len(bytes.size(), sodium_base64_VARIANT_ORIGINAL);
  // The length from sodium_base64_encoded_len counts the NUL that sodium writes; for example, 4
  // bytes need 8 characters plus the NUL.
  std::string out(size, '\0');  // includes the terminating NUL sodium writes
  sodium_bin2base64(out.data(), out.size(), reinterpret_cast<const unsigned char*>(bytes.data()),
                    bytes.size(), sodium_base64_VARIANT_ORIGINAL);
  // Dropping that NUL leaves exactly the Base64 text, and empty input gives an empty string.
  out.resize(size - 1);
  return out;
}

std::string export_file_name(std::string_view report, std::chrono::year_month_day from,
                             std::chrono::year_month_day to, std::string_view extension) {
  return plain_name_part(report) + "_" + iso_day(from) + "_" + iso_day(to) + "." +
         plain_name_part(extension);
}

}  // namespace tankora::reports

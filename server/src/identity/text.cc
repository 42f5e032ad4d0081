/*
 * Byte-level text helpers: trimming, counting UTF-8 code points, ASCII lower-casing,
 * percent-encoding and decoding, and reading "name=value&..." forms. parse_form splits on "&" and
 * then on the first "=", and runs url_decode on both halves, dropping a pair when either half
 * fails to decode. media_type applies trim and then ascii_lower to the part of a Content-Type
 * before ";". No helper depends on the locale, so non-ASCII bytes pass through unchanged.
 */
#include "identity/text.h"

namespace tankora::identity {
namespace {

bool is_space(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::string_view trim(std::string_view text) {
  while (!text.empty() && is_space(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_space(text.back())) text.remove_suffix(1);
  return text;
}

std::size_t utf8_length(std::string_view text) {
  std::size_t n = 0;
  for (unsigned char c : text) {
    // A byte counts unless it is a continuation byte (10xxxxxx). "é" is the two bytes C3 A9, so it
    // adds one, and "Ouédraogo" (10 bytes) gives 9.
    if ((c & 0xC0U) != 0x80U) ++n;
  }
  return n;
}

std::string ascii_lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

std::string url_encode(std::string_view text) {
  static constexpr char digits[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (unsigned char c : text) {
    bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                      c == '-' || c == '.' || c == '_' || c == '~';
    if (unreserved) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      // The high nibble comes first, then the low one, in upper-case digits, so "/" (0x2F) becomes
      // "%2F". Each byte of a multi-byte character is escaped on its own.
      out += digits[c >> 4U];
      out += digits[c & 15U];
    }
  }
  return out;
}

std::optional<std::string> url_decode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '+') {
      out += ' ';
    } else if (c == '%') {
      // An escape needs two more characters. For "%4", i is 0 and i + 2 equals the size, so
      // decoding fails.
      if (i + 2 >= text.size()) return std::nullopt;
      int hi = hex_value(text[i + 1]);
      int lo = hex_value(text[i + 2]);
      if (hi < 0 || lo < 0) return std::nullopt;
      // An escape can produce any byte value, including NUL.
      out += static_cast<char>(hi * 16 + lo);
      i += 2;
    } else {
      out += c;
    }
  }
  return out;
}

std::map<std::string, std::string, std::less<>> parse_form(std::string_view text) {
  std::map<std::string, std::string, std::less<>> fields;
  while (!text.empty()) {
    auto amp = text.find('&');
    auto pair = text.substr(0, amp);
    // After the last "&" the rest is set to empty so the loop ends. A trailing or doubled "&"
    // yields an empty pair, which is skipped.
    text = amp == std::string_view::npos ? std::string_view{} : text.substr(amp + 1);
    if (pair.empty()) continue;
    auto eq = pair.find('=');
    auto name = url_decode(pair.substr(0, eq));
    // A pair without "=" decodes to an empty value, so "c" reads as c = "".
    auto value =
        url_decode(eq == std::string_view::npos ? std::string_view{} : pair.substr(eq + 1));
    if (!name || !value) continue;
    // try_emplace leaves an existing entry untouched, which is why the first value of a repeated
    // name wins.
    fields.try_emplace(std::move(*name), std::move(*value));
  }
  return fields;
}

std::string media_type(std::string_view content_type) {
  // With no ";", find returns npos and substr keeps the whole value.
  return ascii_lower(trim(content_type.substr(0, content_type.find(';'))));
}

}  // namespace tankora::identity

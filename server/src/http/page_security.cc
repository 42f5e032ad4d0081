/*
 * Builds the parts of HTTP security that do not depend on a request: a content security policy for
 * HTML pages that allows each inline script by its SHA-256 digest, and the fixed headers every
 * answer carries. inline_script_hashes scans page text with a small case-insensitive tag reader
 * rather than a full HTML parser, and its list feeds content_security_policy. add_security_headers
 * stands apart and only appends to a header list. Hashing and base64 come from libsodium.
 */
#include "http/page_security.h"

#include <sodium.h>

#include <algorithm>
#include <cctype>

namespace tankora::http {
namespace {

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

// `from` must not exceed the haystack size; the callers only pass 0 or positions at most just past
// a found match, which stay in range.
std::size_t find_nocase(std::string_view haystack, std::string_view needle, std::size_t from) {
  const auto* it = std::search(haystack.begin() + static_cast<std::ptrdiff_t>(from), haystack.end(),
                               needle.begin(), needle.end(), [](char a, char b) {
                                 return std::tolower(static_cast<unsigned char>(a)) ==
                                        std::tolower(static_cast<unsigned char>(b));
                               });
  return it == haystack.end() ? std::string_view::npos
                              : static_cast<std::size_t>(it - haystack.begin());
}

// Reads the attributes of a start tag from `at` (just past "<script") to its
// ">". Returns the position after ">" (npos when the tag never closes) and
// whether a src attribute is present.
std::pair<std::size_t, bool> read_start_tag(std::string_view html, std::size_t at) {
  bool has_src = false;
  std::size_t i = at;
  while (i < html.size()) {
    while (i < html.size() && (is_space(html[i]) || html[i] == '/')) ++i;
    if (i >= html.size()) break;
    if (html[i] == '>') return {i + 1, has_src};
    std::size_t name_start = i;
    while (i < html.size() && !is_space(html[i]) && html[i] != '=' && html[i] != '>' &&
           html[i] != '/')
      ++i;
    // Attribute names compare case-insensitively and only an exact "src" counts, so "data-src" or
    // "srcset" leave has_src false.
    std::string name(html.substr(name_start, i - name_start));
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (name == "src") has_src = true;
    while (i < html.size() && is_space(html[i])) ++i;
    if (i < html.size() && html[i] == '=') {
      ++i;
      while (i < html.size() && is_space(html[i])) ++i;
      // A quoted value may hold ">", so it is skipped to its closing quote; a quote that never
      // closes ends the scan as an unclosed tag.
      if (i < html.size() && (html[i] == '"' || html[i] == '\'')) {
        char quote = html[i];
        auto close = html.find(quote, i + 1);
        if (close == std::string_view::npos) break;
        i = close + 1;
      } else {
        while (i < html.size() && !is_space(html[i]) && html[i] != '>') ++i;
      }
    }
  }
  // Reached when the input ends inside the tag; the caller then stops looking for scripts.
  return {std::string_view::npos, has_src};
}

std::string sha256_source(std::string_view text) {
  unsigned char digest[crypto_hash_sha256_BYTES];
  crypto_hash_sha256(digest, reinterpret_cast<const unsigned char*>(text.data()), text.size());
  // Standard base64 with padding; the buffer size counts the terminating NUL, which std::string
  // stops at.
  char encoded[sodium_base64_ENCODED_LEN(crypto_hash_sha256_BYTES, sodium_base64_VARIANT_ORIGINAL)];
  sodium_bin2base64(encoded, sizeof encoded, digest, sizeof digest, sodium_base64_VARIANT_ORIGINAL);
  return "'sha256-" + std::string(encoded) + "'";
}

}  // namespace

std::vector<std::string> inline_script_hashes(std::string_view html) {
  std::vector<std::string> hashes;
  std::size_t pos = 0;
  while ((pos = find_nocase(html, "<script", pos)) != std::string_view::npos) {
    // 7 is the length of "<script".
    std::size_t after_name = pos + 7;
    // "<scripts>" or "<script-x>" are other elements.
    if (after_name < html.size() && !is_space(html[after_name]) && html[after_name] != '>' &&
        html[after_name] != '/') {
      pos = after_name;
      continue;
    }
    auto [content_start, has_src] = read_start_tag(html, after_name);
    // A start tag with no closing ">" or a script with no "</script" ends the scan, so text after
    // it yields no more hashes.
    if (content_start == std::string_view::npos) break;
    auto close = find_nocase(html, "</script", content_start);
    if (close == std::string_view::npos) break;
    // Only elements without src are hashed, and the text between the tags is hashed byte for byte,
    // whitespace included.
    if (!has_src) {
      auto hash = sha256_source(html.substr(content_start, close - content_start));
      // The linear search keeps the first occurrence, so the list stays in document order with
      // duplicates dropped.
      if (std::find(hashes.begin(), hashes.end(), hash) == hashes.end()) hashes.push_back(hash);
    }
    // 8 is the length of "</script"; the closing tag's ">" is left behind, and the next search for
    // "<script" cannot match it.
    pos = close + 8;
  }
  return hashes;
}

std::string content_security_policy(const std::vector<std::string>& script_hashes) {
  std::string script_src = "script-src 'self'";
  // Each hash already carries its quotes from sha256_source, so they are appended as they are,
  // space separated.
  for (const auto& hash : script_hashes) script_src += ' ' + hash;
  return "default-src 'self'; " + script_src +
         "; style-src 'self' 'unsafe-inline'; img-src 'self' data: blob:; font-src 'self' data:; "
         "connect-src 'self'; frame-ancestors 'none'; base-uri 'self'; form-action 'self'";
}

void add_security_headers(header_list& headers, bool https) {
  headers.emplace_back("X-Content-Type-Options", "nosniff");
  headers.emplace_back("Referrer-Policy", "strict-origin-when-cross-origin");
  headers.emplace_back("X-Frame-Options", "DENY");
  // Geolocation stays open to our own pages: the station forms fill the GPS
  // coordinates from the device's position.
  headers.emplace_back("Permissions-Policy", "camera=(), microphone=(), geolocation=(self)");
  // max-age is one year in seconds: 365 × 86400 = 31536000.
  if (https) headers.emplace_back("Strict-Transport-Security", "max-age=31536000");
}

}  // namespace tankora::http

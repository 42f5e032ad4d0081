#pragma once
// Small text helpers shared by the identity service's input readers.
#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace tankora::identity {

// `text` without leading and trailing ASCII white space.
std::string_view trim(std::string_view text);

// The number of UTF-8 code points (continuation bytes are not counted).
std::size_t utf8_length(std::string_view text);

// A-Z lowered; other bytes (including non-ASCII) unchanged.
std::string ascii_lower(std::string_view text);

// Percent-encoding of everything but RFC 3986 unreserved characters.
std::string url_encode(std::string_view text);

// Decodes %XX and "+" (as a space); nullopt on a malformed escape.
std::optional<std::string> url_decode(std::string_view text);

// Reads "a=1&b=2" (a query string or an application/x-www-form-urlencoded body).
// Malformed pairs are skipped; for a repeated name the first value wins.
std::map<std::string, std::string, std::less<>> parse_form(std::string_view text);

// The media type of a Content-Type value, lower-cased, without parameters.
std::string media_type(std::string_view content_type);

}  // namespace tankora::identity

/*
 * Turns request bodies into a JSON object and reads string fields from it, throwing an api_error
 * at the first problem. read_json_body runs first. Each field reader goes through string_field,
 * which treats an absent field and a null one alike and rejects non-strings. The readers differ in
 * trimming, in whether blank is an error, and in length limits.
 */
#include "identity/json_body.h"

#include <boost/json/parse.hpp>

#include "identity/api_error.h"
#include "identity/text.h"

namespace tankora::identity {
namespace {

// The raw string of a field; nullopt when absent or null.
std::optional<std::string_view> string_field(const boost::json::object& body,
                                             std::string_view name) {
  const auto* value = body.if_contains(name);
  if (value == nullptr || value->is_null()) return std::nullopt;
  // A field that is present but a number, bool, array or object is invalid even for optional
  // readers.
  if (!value->is_string()) throw api_error::param_invalid(name);
  const auto& s = value->get_string();
  // The view points into body's storage and is valid only while body lives.
  return std::string_view(s.data(), s.size());
}

}  // namespace

boost::json::object read_json_body(const http_request& request) {
  // The content type is checked before the body, so even an empty body is refused under a wrong
  // type.
  if (media_type(request.content_type) != "application/json") {
    throw api_error::unsupported_media_type();
  }
  // A whitespace-only body is treated as {}.
  if (trim(request.body).empty()) return {};
  boost::system::error_code ec;
  auto value = boost::json::parse(request.body, ec);
  if (ec || !value.is_object()) throw api_error::malformed_body();
  return std::move(value.as_object());
}

std::string required_text(const boost::json::object& body, std::string_view name) {
  auto raw = string_field(body, name);
  // Blank after trimming counts as missing, so "   " gives param_missing.
  if (!raw || trim(*raw).empty()) throw api_error::param_missing(name);
  return std::string(trim(*raw));
}

std::string required_secret(const boost::json::object& body, std::string_view name) {
  auto raw = string_field(body, name);
  // Only the empty string counts as missing; "  " is returned as is.
  if (!raw || raw->empty()) throw api_error::param_missing(name);
  return std::string(*raw);
}

std::optional<std::string> optional_text(const boost::json::object& body, std::string_view name,
                                         std::size_t max_length) {
  auto raw = string_field(body, name);
  if (!raw || trim(*raw).empty()) return std::nullopt;
  auto text = trim(*raw);
  // Length is counted by utf8_length after trimming. With max_length 3, " héé " becomes "héé",
  // which is 3 characters though 5 bytes, and passes.
  if (utf8_length(text) > max_length) throw api_error::param_invalid(name);
  return std::string(text);
}

}  // namespace tankora::identity

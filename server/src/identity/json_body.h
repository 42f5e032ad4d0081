#pragma once
// Reading the JSON bodies of the identity API. Each reader throws the api_error
// naming the field at fault.
#include <boost/json/object.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "identity/service.h"

namespace tankora::identity {

// The body as a JSON object; an empty body counts as {}. Throws
// unsupported_media_type unless the body is declared as application/json, and
// malformed_body when it is not a JSON object.
boost::json::object read_json_body(const http_request& request);

// A string field, trimmed; throws param_missing when absent, null or blank and
// param_invalid when not a string.
std::string required_text(const boost::json::object& body, std::string_view name);

// Like required_text without the trimming: passwords are taken as typed.
std::string required_secret(const boost::json::object& body, std::string_view name);

// A string field, trimmed; nullopt when absent, null or blank. Throws
// param_invalid when not a string or longer than `max_length` characters.
std::optional<std::string> optional_text(const boost::json::object& body, std::string_view name,
                                         std::size_t max_length);

}  // namespace tankora::identity

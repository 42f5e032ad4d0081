#pragma once
// The refusals of the identity API and the JSON answers they become:
// {"errors":[{"code":"…","message":"…","meta":{…}}]}. Request handlers throw an
// api_error to stop at the first refusal; service::handle turns it into the
// answer, so every step of a handler stays one line.
#include <boost/json/object.hpp>
#include <boost/json/value.hpp>
#include <chrono>
#include <string>
#include <string_view>

#include "identity/service.h"

namespace tankora::identity {

struct api_error {
  int status = 400;
  std::string code;
  std::string message;
  boost::json::object meta;
  std::vector<std::pair<std::string, std::string>> headers;

  static api_error param_missing(std::string_view param);
  static api_error param_invalid(std::string_view param);
  static api_error password_too_short();
  static api_error password_too_long();
  static api_error identifier_exists();
  // The one answer for an unknown address, a wrong password and an account
  // without a password, so that accounts cannot be probed.
  static api_error sign_in_refused();
  static api_error code_incorrect(int attempts_left);
  static api_error verification_expired();
  static api_error verification_failed();
  static api_error sign_up_not_found();
  static api_error session_not_found();
  static api_error too_many_requests(std::chrono::seconds retry_after);
  static api_error oauth_not_configured(std::string_view provider_name);
  static api_error origin_mismatch();
  static api_error unsupported_media_type();
  static api_error malformed_body();
  static api_error not_found();
  static api_error method_not_allowed();
  static api_error internal();
};

http_response error_response(const api_error& e);
http_response json_response(const boost::json::value& body, int status = 200);

}  // namespace tankora::identity

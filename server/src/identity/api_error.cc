/*
 * Builds the api_error values the identity endpoints return and turns them into HTTP responses.
 * Each factory sets a status, a machine code and a readable message. Form-field errors also carry
 * the raw field name as meta.paramName, while their message uses a readable label. error_response
 * wraps one error as {"errors":[{code,message,meta?}]}, using json_response for the body and the
 * no-store header, and appends any headers the error carries.
 */
#include "identity/api_error.h"

#include <boost/json/serialize.hpp>

namespace tankora::identity {
namespace {

// The readable name of a request field, for messages shown to people.
std::string label(std::string_view param) {
  if (param == "emailAddress" || param == "identifier" || param == "email") return "Email address";
  if (param == "password") return "Password";
  if (param == "code") return "Verification code";
  if (param == "firstName") return "First name";
  if (param == "lastName") return "Last name";
  if (param == "strategy") return "Sign-in method";
  if (param == "redirectUrl") return "Return address";
  if (param == "redirectUrlComplete") return "Completion address";
  // Unknown field names are used as given, e.g. "phone" yields "phone is required.".
  return std::string(param);
}

api_error make(int status, std::string code, std::string message) {
  // Meta and extra headers start empty; the helpers below fill them in.
  return api_error{status, std::move(code), std::move(message), {}, {}};
}

// The raw name goes into meta: param_missing("identifier") reads "Email address is required." with
// paramName "identifier".
api_error with_param(api_error e, std::string_view param) {
  e.meta["paramName"] = param;
  return e;
}

}  // namespace

api_error api_error::param_missing(std::string_view param) {
  return with_param(make(422, "form_param_missing", label(param) + " is required."), param);
}

api_error api_error::param_invalid(std::string_view param) {
  return with_param(make(422, "form_param_format_invalid", label(param) + " is invalid."), param);
}

api_error api_error::password_too_short() {
  return with_param(
      make(422, "form_password_length_too_short", "Passwords must be 8 characters or more."),
      "password");
}

api_error api_error::password_too_long() {
  return with_param(
      make(422, "form_password_length_too_long", "Passwords must be 128 characters or less."),
      "password");
}

// paramName is "emailAddress" whichever field the request used.
api_error api_error::identifier_exists() {
  return with_param(
      make(422, "form_identifier_exists", "That email address is taken. Please try another."),
      "emailAddress");
}

// One code and message cover both an unknown account and a wrong password, and no paramName is
// attached.
api_error api_error::sign_in_refused() {
  return make(422, "form_password_incorrect",
              "Couldn't find your account or the password is incorrect.");
}

// attemptsLeft is passed through exactly as given.
api_error api_error::code_incorrect(int attempts_left) {
  auto e = with_param(make(422, "form_code_incorrect", "Incorrect code."), "code");
  e.meta["attemptsLeft"] = attempts_left;
  return e;
}

api_error api_error::verification_expired() {
  return with_param(make(422, "verification_expired",
                         "This verification code has expired. Please request a new one."),
                    "code");
}

api_error api_error::verification_failed() {
  return with_param(
      make(422, "verification_failed", "Too many incorrect codes. Please request a new one."),
      "code");
}

// 404 like session_not_found, but with its own code, so the two can be told apart.
api_error api_error::sign_up_not_found() {
  return make(404, "sign_up_not_found", "This sign-up was not found or is already finished.");
}

api_error api_error::session_not_found() {
  return make(404, "session_not_found", "No active session was found for this browser.");
}

api_error api_error::too_many_requests(std::chrono::seconds retry_after) {
  // Clamped to at least one second: 0s or a negative value gives 1; 30s gives "Retry-After: 30"
  // and retryAfterSeconds 30.
  auto seconds = std::max<std::int64_t>(1, retry_after.count());
  auto e = make(429, "too_many_requests", "Too many attempts. Please try again later.");
  e.meta["retryAfterSeconds"] = seconds;
  e.headers.emplace_back("Retry-After", std::to_string(seconds));
  return e;
}

api_error api_error::oauth_not_configured(std::string_view provider_name) {
  return with_param(
      make(422, "oauth_not_configured",
           "Sign-in with " + std::string(provider_name) + " is not configured on this server."),
      "strategy");
}

api_error api_error::origin_mismatch() {
  return make(403, "origin_mismatch", "Requests must come from this site.");
}

api_error api_error::unsupported_media_type() {
  return make(415, "unsupported_media_type",
              "Send the request body as JSON (Content-Type: application/json).");
}

api_error api_error::malformed_body() {
  return make(400, "malformed_request", "The request body is not a JSON object.");
}

api_error api_error::not_found() { return make(404, "not_found", "Not found."); }

// 405, distinct from the rpc-side METHOD_NOT_SUPPORTED code.
api_error api_error::method_not_allowed() {
  return make(405, "method_not_allowed", "This method is not allowed here.");
}

api_error api_error::internal() {
  return make(500, "internal_error", "Something went wrong on the server. Please try again.");
}

http_response error_response(const api_error& e) {
  boost::json::object entry{{"code", e.code}, {"message", e.message}};
  // meta is left out of the entry entirely when it is empty.
  if (!e.meta.empty()) entry["meta"] = e.meta;
  boost::json::object body{{"errors", boost::json::array{entry}}};
  auto response = json_response(body, e.status);
  // The error's own headers follow Cache-Control, so Retry-After travels with its 429 body.
  response.headers.insert(response.headers.end(), e.headers.begin(), e.headers.end());
  return response;
}

http_response json_response(const boost::json::value& body, int status) {
  http_response response;
  response.status = status;
  response.content_type = "application/json";
  response.body = boost::json::serialize(body);
  // Every JSON response built here, errors included, is marked no-store.
  response.headers.emplace_back("Cache-Control", "no-store");
  return response;
}

}  // namespace tankora::identity

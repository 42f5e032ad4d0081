#pragma once
// Errors of the procedure protocol. Every refusal a procedure gives is one of
// these values; the dispatcher turns them into the wire's error element with the
// JSON-RPC number and HTTP status of the symbolic code.
#include <string>
#include <string_view>

namespace tankora::rpc {

enum class error_code {
  parse_error,            // -32700, 400: the input map is not JSON
  bad_request,            // -32600, 400
  unauthorized,           // -32001, 401
  forbidden,              // -32003, 403
  not_found,              // -32004, 404
  method_not_supported,   // -32005, 405: a query sent as POST or a mutation as GET
  conflict,               // -32009, 409
  precondition_failed,    // -32012, 412
  payload_too_large,      // -32013, 413
  too_many_requests,      // -32029, 429
  internal_server_error,  // -32603, 500
};

// "BAD_REQUEST", "FORBIDDEN", ...
std::string_view symbolic_name(error_code code);
int json_rpc_number(error_code code);
int http_status(error_code code);

struct error {
  error_code code;
  std::string message;

  static error parse_error(std::string m) { return {error_code::parse_error, std::move(m)}; }
  static error bad_request(std::string m) { return {error_code::bad_request, std::move(m)}; }
  static error unauthorized(std::string m = "Sign in to continue") {
    return {error_code::unauthorized, std::move(m)};
  }
  static error forbidden(std::string m = "You do not have permission to do this") {
    return {error_code::forbidden, std::move(m)};
  }
  static error not_found(std::string m) { return {error_code::not_found, std::move(m)}; }
  static error method_not_supported(std::string m) {
    return {error_code::method_not_supported, std::move(m)};
  }
  static error conflict(std::string m) { return {error_code::conflict, std::move(m)}; }
  static error precondition_failed(std::string m) {
    return {error_code::precondition_failed, std::move(m)};
  }
  static error payload_too_large(std::string m) {
    return {error_code::payload_too_large, std::move(m)};
  }
  static error too_many_requests(std::string m) {
    return {error_code::too_many_requests, std::move(m)};
  }
  static error internal(std::string m = "Internal server error") {
    return {error_code::internal_server_error, std::move(m)};
  }
};

}  // namespace tankora::rpc

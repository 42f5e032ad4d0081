/*
 * Keeps one table that maps each protocol error code to its symbolic wire name, JSON-RPC number
 * and HTTP status. Each of the three public accessors reads one column of that table, so the three
 * values of a code always agree.
 */
#include "rpc/error.h"

namespace tankora::rpc {
namespace {

struct code_facts {
  std::string_view name;
  int json_rpc;
  int http;
};

// The switch names every enumerator. The trailing return only catches values cast from integers
// outside the enum, and reports them as an internal server error.
code_facts facts(error_code code) {
  switch (code) {
    case error_code::parse_error:
      return {"PARSE_ERROR", -32700, 400};
    case error_code::bad_request:
      return {"BAD_REQUEST", -32600, 400};
    case error_code::unauthorized:
      return {"UNAUTHORIZED", -32001, 401};
    case error_code::forbidden:
      return {"FORBIDDEN", -32003, 403};
    case error_code::not_found:
      return {"NOT_FOUND", -32004, 404};
    case error_code::method_not_supported:
      return {"METHOD_NOT_SUPPORTED", -32005, 405};
    case error_code::conflict:
      return {"CONFLICT", -32009, 409};
    case error_code::precondition_failed:
      return {"PRECONDITION_FAILED", -32012, 412};
    case error_code::payload_too_large:
      return {"PAYLOAD_TOO_LARGE", -32013, 413};
    case error_code::too_many_requests:
      return {"TOO_MANY_REQUESTS", -32029, 429};
    case error_code::internal_server_error:
      return {"INTERNAL_SERVER_ERROR", -32603, 500};
  }
  return {"INTERNAL_SERVER_ERROR", -32603, 500};
}

}  // namespace

std::string_view symbolic_name(error_code code) { return facts(code).name; }
int json_rpc_number(error_code code) { return facts(code).json_rpc; }
int http_status(error_code code) { return facts(code).http; }

}  // namespace tankora::rpc

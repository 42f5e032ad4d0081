#pragma once
// The batched procedure protocol at /trpc, independent of the HTTP library:
// the HTTP layer hands over what it parsed and writes back what it gets.
//
// GET  /trpc/a,b?batch=1&input=<URI-encoded {"0":...,"1":...}>   queries
// POST /trpc/a,b?batch=1  body {"0":...,"1":...}                  mutations
// Answer: one element per call in batch order, {"result":{"data":...}} or
// {"error":{"code":-32003,"message":...,"data":{"code":"FORBIDDEN","httpStatus":403,"path":"a"}}}.
// Each call succeeds or fails on its own. Without batch=1 the input is the one
// call's input and the answer is a single element.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "rpc/access.h"
#include "rpc/procedure.h"

namespace tankora::rpc {

struct http_call {
  bool is_post = false;              // false: GET (or HEAD)
  std::string_view paths;            // what follows "/trpc/", still comma-joined
  bool batch = false;                // the query string held batch=1
  std::optional<std::string> input;  // the decoded "input" query value (GET)
  std::string_view body;             // POST body
  std::optional<std::string_view> bearer_token;
};

struct http_answer {
  int status = 200;  // 200 when all calls succeeded, the error's status when all failed
                     // alike, 207 for a mixed batch
  std::string body;  // JSON
};

// Establishes the caller from a bearer token; nullopt when the token is not valid.
using caller_resolver = std::function<std::optional<caller>(std::string_view token)>;

class dispatcher {
 public:
  dispatcher(const registry& procedures, storage::database& db, identity::service& identity,
             service_config config, caller_resolver resolve);

  // Never throws: stray exceptions of a procedure become INTERNAL_SERVER_ERROR
  // for that call (logged without the input).
  http_answer handle(const http_call& call) const;

 private:
  const registry& procedures_;
  storage::database& db_;
  identity::service& identity_;
  service_config config_;
  caller_resolver resolve_;
};

}  // namespace tankora::rpc

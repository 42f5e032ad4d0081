/*
 * Serves one /trpc request. It splits the comma-joined paths and parses the input document once,
 * then runs each call in order: procedure lookup, HTTP method check, access decision, then the
 * procedure with its own slice of the input. The caller is resolved from the token at most once
 * and shared by all calls. Each outcome becomes a result or error element, and the HTTP status
 * depends on whether the calls all succeeded, all failed with the same status, or neither.
 */
#include "rpc/dispatcher.h"

#include <boost/json.hpp>

#include "storage/database.h"
#include "util/log.h"

namespace tankora::rpc {
namespace json = boost::json;

namespace {

// For example, forbidden on path "a" becomes
// {"error":{"code":-32003,"message":...,"data":{"code":"FORBIDDEN","httpStatus":403,"path":"a"}}}.
json::object error_element(const rpc::error& e, std::string_view path) {
  json::object data;
  data["code"] = symbolic_name(e.code);
  data["httpStatus"] = http_status(e.code);
  data["path"] = path;
  json::object body;
  body["code"] = json_rpc_number(e.code);
  body["message"] = e.message;
  body["data"] = std::move(data);
  json::object element;
  element["error"] = std::move(body);
  return element;
}

json::object success_element(json::value data) {
  json::object result;
  result["data"] = std::move(data);
  json::object element;
  element["result"] = std::move(result);
  return element;
}

// "a,b" gives ["a","b"], "a," gives ["a",""], and an empty string gives one empty path, so the
// result is never empty. The views point into the buffer of `joined`.
std::vector<std::string_view> split_paths(std::string_view joined) {
  std::vector<std::string_view> out;
  while (true) {
    auto comma = joined.find(',');
    out.push_back(joined.substr(0, comma));
    if (comma == std::string_view::npos) break;
    joined.remove_prefix(comma + 1);
  }
  return out;
}

// Translates storage failures that reach the top into protocol errors.
rpc::error from_storage(const storage::error& e, std::string_view path) {
  // Duplicate keys become 409 and a busy database becomes 429, so the client can retry. Any other
  // storage failure is logged with its path and reported only as a generic 500.
  switch (e.kind()) {
    case storage::failure::unique_violation:
      return rpc::error::conflict("This record already exists");
    case storage::failure::busy:
      return rpc::error::too_many_requests("The service is busy, please try again");
    default:
      util::log_error("procedure " + std::string(path) + " failed in storage: " + e.what());
      return rpc::error::internal();
  }
}

}  // namespace

dispatcher::dispatcher(const registry& procedures, storage::database& db,
                       identity::service& identity, service_config config, caller_resolver resolve)
    : procedures_(procedures),
      db_(db),
      identity_(identity),
      config_(std::move(config)),
      resolve_(std::move(resolve)) {}

http_answer dispatcher::handle(const http_call& call) const {
  auto paths = split_paths(call.paths);

  // The input map (batch) or the single call's input.
  std::optional<rpc::error> input_problem;
  json::value input_document;
  std::string_view raw = call.body;
  // A GET without an input value leaves raw empty, so input_document stays null.
  if (!call.is_post) raw = call.input ? std::string_view(*call.input) : std::string_view{};
  if (!raw.empty()) {
    json::error_code ec;
    input_document = json::parse(raw, ec);
    // A parse failure is recorded once and then becomes the error of every call in the request.
    if (ec) input_problem = rpc::error::parse_error("The input is not valid JSON");
  }
  // A batch may omit the input map entirely (null); any other non-object value is rejected.
  if (!input_problem && call.batch && !input_document.is_null() && !input_document.is_object())
    input_problem = rpc::error::bad_request("The input map must be a JSON object");
  // Without batch=1, a path list such as "a,b" makes every call fail with this error.
  if (!input_problem && !call.batch && paths.size() > 1)
    input_problem = rpc::error::bad_request("Several procedures need batch=1");

  std::optional<caller> who;
  bool resolved = false;
  // The resolver runs only when the first call needs a caller, and at most once per request. An
  // empty token is treated as no token, so the resolver never sees an empty string.
  auto current_caller = [&]() -> const caller* {
    if (!resolved) {
      resolved = true;
      if (call.bearer_token && !call.bearer_token->empty()) who = resolve_(*call.bearer_token);
    }
    return who ? &*who : nullptr;
  };

  json::array elements;
  int succeeded = 0;
  std::optional<int> failure_status;
  bool mixed_failures = false;

  for (std::size_t i = 0; i < paths.size(); ++i) {
    std::string_view path = paths[i];
    auto outcome = [&]() -> result<json::value> {
      // The checks run in a fixed order: input problem, unknown path, wrong method, access. A
      // query sent as POST therefore gets 405 even from a caller who lacks access.
      if (input_problem) return *input_problem;
      const procedure* p = procedures_.find(path);
      if (p == nullptr)
        return rpc::error::not_found("No procedure found on path \"" + std::string(path) + "\"");
      if (p->kind == kind::mutation && !call.is_post)
        return rpc::error::method_not_supported("Mutations must be sent with POST");
      if (p->kind == kind::query && call.is_post)
        return rpc::error::method_not_supported("Queries must be sent with GET");
      // A public procedure resolves the caller only when a token was sent. With no token, or a
      // token the resolver rejects, who_now is nullptr, and decide still allows the anyone
      // audience.
      const caller* who_now = p->access.who == access_rule::audience::anyone
                                  ? (call.bearer_token ? current_caller() : nullptr)
                                  : current_caller();
      switch (decide(p->access, who_now)) {
        case access_decision::unauthorized:
          return rpc::error::unauthorized();
        case access_decision::forbidden:
          return rpc::error::forbidden();
        case access_decision::allowed:
          break;
      }
      const json::value* own_input = nullptr;
      // Batch inputs are keyed by the decimal index of the call ("0", "1", ...). A missing key, or
      // a map that is null, leaves own_input null, which the input reader treats as an empty
      // input.
      if (call.batch) {
        if (input_document.is_object())
          own_input = input_document.get_object().if_contains(std::to_string(i));
      } else {
        own_input = &input_document;
      }
      input in(own_input);
      context ctx{who_now, db_, identity_, config_};
      try {
        return p->run(ctx, in);
      } catch (const storage::error& e) {
        return from_storage(e, path);
      } catch (const std::exception& e) {
        util::log_error("procedure " + std::string(path) + " failed: " + e.what());
        return rpc::error::internal();
      }
    }();
    if (outcome.ok()) {
      ++succeeded;
      elements.push_back(success_element(std::move(outcome.value())));
    } else {
      // failure_status keeps the status of the latest failure. mixed_failures turns true as soon
      // as two failures differ, for example 403 and then 404.
      int status = http_status(outcome.error().code);
      if (failure_status && *failure_status != status) mixed_failures = true;
      failure_status = status;
      elements.push_back(error_element(outcome.error(), path));
    }
  }

  // Both calls 403 → 403; one success and one 403 → 207; 403 and 404 with no success → 207; no
  // failure → 200.
  http_answer answer;
  if (!failure_status) {
    answer.status = 200;
  } else if (succeeded == 0 && !mixed_failures) {
    answer.status = *failure_status;
  } else {
    answer.status = 207;
  }
  if (call.batch) {
    answer.body = json::serialize(elements);
  } else {
    // Without batch the answer is the first element only; split_paths guarantees there is at least
    // one.
    answer.body = json::serialize(elements.front());
  }
  return answer;
}

}  // namespace tankora::rpc

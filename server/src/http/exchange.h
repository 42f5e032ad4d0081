#pragma once
// One HTTP exchange as the router sees it, free of the HTTP library, and the
// two services the router hands requests to.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "http/page_security.h"
#include "identity/service.h"
#include "rpc/dispatcher.h"

namespace tankora::http {

struct request {
  std::string method;  // as sent: "GET", "POST", ...
  std::string target;  // origin form: "/trpc/a?batch=1"
  std::string body;
  // The header values the router reads; empty when absent.
  std::string authorization;
  std::string cookie;
  std::string content_type;
  std::string origin;
  std::string accept_encoding;
  std::string if_none_match;
  std::string remote_address;
};

struct response {
  int status = 200;
  header_list headers;  // Content-Length is the writer's business
  std::string body;
  // Set instead of `body` for pages served from the in-memory page set, which
  // outlives every exchange.
  std::optional<std::string_view> cached_body;
  std::shared_ptr<const std::string> body_owner;  // keeps `cached_body` alive when set
  bool head = false;          // HEAD: the body's length is announced, the body not sent
  bool not_modified = false;  // 304: neither body nor length

  std::string_view payload() const { return cached_body ? *cached_body : std::string_view{body}; }
};

// The services behind /trpc and /auth. Each must answer and never throw; the
// router still turns a stray exception into a 500 answer.
struct handlers {
  std::function<rpc::http_answer(const rpc::http_call&)> procedures;
  std::function<identity::http_response(const identity::http_request&)> identity;
};

}  // namespace tankora::http

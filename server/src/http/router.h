#pragma once
// Routes a parsed request: /trpc to the procedure dispatcher, /auth to the
// identity service, everything else to the page set. Adds the security headers
// to every answer. Thread-safe: it holds no state that requests change.
#include <memory>
#include <string_view>

#include "http/exchange.h"
#include "http/page_set.h"

namespace tankora::http {

class router {
 public:
  router(handlers services, std::shared_ptr<const page_set> pages, bool https);

  // Never throws.
  response handle(const request& r) const;

  // Answers for requests refused before their body is read: a body over the
  // limit (a JSON error element under /trpc, text elsewhere), and requests the
  // parser rejects (`status` 400 or 431, text).
  response payload_too_large(std::string_view target) const;
  response unreadable(int status) const;

 private:
  response procedures(const request& r) const;
  response identity(const request& r) const;
  response pages(const request& r) const;
  void finish(response& out) const;

  handlers services_;
  std::shared_ptr<const page_set> pages_;
  bool https_;
};

}  // namespace tankora::http

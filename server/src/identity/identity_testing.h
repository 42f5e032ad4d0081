#pragma once
// Test helpers: a service on a fresh, migrated database of each backend, and a
// "browser" that keeps the session cookie between requests.
#include <gtest/gtest.h>

#include <boost/json/object.hpp>
#include <memory>
#include <string>

#include "identity/service.h"
#include "storage/testing.h"

namespace tankora::identity::testing {

inline constexpr const char* test_origin = "http://127.0.0.1:8080";

class browser {
 public:
  explicit browser(service& s, std::string remote_address = "192.0.2.10")
      : service_(s), remote_(std::move(remote_address)) {}

  http_response get(const std::string& path, const std::string& query = "");
  http_response post(const std::string& path, const std::string& body = "{}");
  // A request as built by the caller; the browser adds its cookie and remote
  // address when the request has none, and keeps any session cookie set.
  http_response send(http_request request);

  const std::string& cookie() const { return cookie_; }
  void set_cookie(std::string value) { cookie_ = std::move(value); }

 private:
  service& service_;
  std::string remote_;
  std::string cookie_;  // "tankora_session=…" or empty
};

boost::json::object json_of(const http_response& response);
// errors[0].code, or "" when the answer is not an error.
std::string error_code(const http_response& response);
// The value of header `name` (first one), or "".
std::string header(const http_response& response, const std::string& name);
// The 6-digit code in the last mail to `email`, or "".
std::string last_code(service& s, const std::string& email);

class identity_test : public storage::testing::database_test {
 protected:
  void SetUp() override;
  void TearDown() override;
  virtual settings make_settings();

  service& svc() { return *service_; }
  // Signs up `email` through the whole e-mail code path in `b`; returns the account id.
  std::string sign_up(browser& b, const std::string& email, const std::string& password);
  // Every text value of every row of `table`, joined.
  std::string table_text(const std::string& table);

 private:
  std::unique_ptr<service> service_;
};

}  // namespace tankora::identity::testing

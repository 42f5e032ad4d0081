/*
 * Drives the identity service in-process for tests. browser fills in http_request values and
 * passes them straight to service::handle, keeping the tankora_session cookie between calls. The
 * free functions take responses and outbox mails apart: JSON body, first error code, headers, and
 * the 6-digit code. identity_test gives each test a migrated database and a fresh service. Its
 * sign_up chains the three sign-up requests, feeding in the code read back from the outbox.
 */
#include "identity/identity_testing.h"

#include <boost/json/parse.hpp>
#include <regex>

#include "util/time.h"

namespace tankora::identity::testing {

http_response browser::get(const std::string& path, const std::string& query) {
  http_request r;
  r.method = "GET";
  r.path = path;
  r.query = query;
  return send(std::move(r));
}

http_response browser::post(const std::string& path, const std::string& body) {
  http_request r;
  r.method = "POST";
  r.path = path;
  r.body = body;
  // Every POST carries JSON and test_origin, the same value make_settings sets as public_origin.
  r.content_type = "application/json";
  r.origin = test_origin;
  return send(std::move(r));
}

http_response browser::send(http_request request) {
  // A cookie or address set by the caller wins; only empty ones are filled from the browser.
  if (request.cookie.empty()) request.cookie = cookie_;
  if (request.remote_address.empty()) request.remote_address = remote_;
  auto response = service_.handle(request);
  for (const auto& set : response.set_cookies) {
    // Only the part before the first ';' is kept. For "tankora_session=abc; Path=/; Max-Age=0",
    // pair is "tankora_session=abc" and removed is true, so the stored cookie is cleared. Other
    // cookie names are ignored. If several session cookies are set, the last one decides.
    auto pair = set.substr(0, set.find(';'));
    if (pair.rfind("tankora_session=", 0) != 0) continue;
    bool removed = set.find("Max-Age=0") != std::string::npos;
    cookie_ = removed ? std::string() : pair;
  }
  return response;
}

boost::json::object json_of(const http_response& response) {
  boost::system::error_code ec;
  auto value = boost::json::parse(response.body, ec);
  // Unparsable or non-object bodies give an empty object, so a later at() throws instead of the
  // parse failing here.
  if (ec || !value.is_object()) return {};
  return value.as_object();
}

std::string error_code(const http_response& response) {
  auto body = json_of(response);
  const auto* errors = body.if_contains("errors");
  if (errors == nullptr || !errors->is_array() || errors->get_array().empty()) return "";
  // at("code") throws when the first error has no code field.
  return std::string(errors->get_array()[0].at("code").as_string());
}

std::string header(const http_response& response, const std::string& name) {
  for (const auto& [n, v] : response.headers) {
    if (n == name) return v;
  }
  return "";
}

std::string last_code(service& s, const std::string& email) {
  auto mail = s.last_mail_to(email);
  if (!mail) return "";
  std::smatch m;
  // \b keeps the match off longer digit runs. "Code : 424242" gives "424242", while "1234567"
  // gives no match.
  if (!std::regex_search(mail->second, m, std::regex(R"(\b(\d{6})\b)"))) return "";
  return m[1];
}

void identity_test::SetUp() {
  database_test::SetUp();
  // When the base fixture skipped this backend, no migration or service is set up.
  if (IsSkipped()) return;
  db().migrate();
  service_ = std::make_unique<service>(db(), make_settings());
}

void identity_test::TearDown() {
  // The clock offset is reset so a test that moved time does not affect the next one. The service
  // is destroyed before the base tears down the database it was built on.
  util::set_clock_offset(std::chrono::milliseconds(0));
  service_.reset();
  database_test::TearDown();
}

settings identity_test::make_settings() {
  settings s;
  s.public_origin = test_origin;
  return s;
}

std::string identity_test::sign_up(browser& b, const std::string& email,
                                   const std::string& password) {
  auto created = b.post("/auth/v1/sign-ups",
                        R"({"emailAddress":")" + email + R"(","password":")" + password + R"("})");
  EXPECT_EQ(created.status, 200) << created.body;
  auto id = std::string(json_of(created).at("id").as_string());
  auto prepared =
      b.post("/auth/v1/sign-ups/" + id + "/prepare-verification", R"({"strategy":"email_code"})");
  EXPECT_EQ(prepared.status, 200) << prepared.body;
  auto attempt = b.post("/auth/v1/sign-ups/" + id + "/attempt-verification",
                        R"({"code":")" + last_code(svc(), email) + R"("})");
  EXPECT_EQ(attempt.status, 200) << attempt.body;
  // Returns "" when no account was found for the address.
  return svc().find_account_by_email(email).value_or("");
}

std::string identity_test::table_text(const std::string& table) {
  std::string text;
  db().read([&](storage::session& s) {
    for (const auto& row : s.query("SELECT * FROM " + table)) {
      for (std::size_t i = 0; i < row.size(); ++i) {
        // NULL columns are skipped; every other value is followed by a newline.
        if (row.get(i)) text += *row.get(i) + "\n";
      }
    }
  });
  return text;
}

}  // namespace tankora::identity::testing

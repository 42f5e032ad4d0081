// Provider sign-in: refusal when not configured, the authorisation address,
// and the return through a token endpoint played by a loopback server.
#include <gtest/gtest.h>
#include <sodium.h>

#include <boost/json/serialize.hpp>
#include <mutex>

#include "identity/identity_testing.h"
#include "identity/loopback_server.h"
#include "identity/text.h"
#include "util/time.h"

namespace tankora::identity::testing {
namespace {

// sodium_base64_ENCODED_LEN counts the terminating NUL, so the string is cut back at that NUL to
// hold only the encoded text.
std::string base64url(const std::string& data) {
  std::string out(sodium_base64_ENCODED_LEN(data.size(), sodium_base64_VARIANT_URLSAFE_NO_PADDING),
                  '\0');
  sodium_bin2base64(out.data(), out.size(), reinterpret_cast<const unsigned char*>(data.data()),
                    data.size(), sodium_base64_VARIANT_URLSAFE_NO_PADDING);
  out.resize(std::char_traits<char>::length(out.c_str()));
  return out;
}

// Parses everything after the first '?'. Without one, npos + 1 wraps to 0 and the whole string is
// parsed.
std::string query_value(const std::string& url, const std::string& name) {
  auto fields = parse_form(url.substr(url.find('?') + 1));
  auto it = fields.find(name);
  return it == fields.end() ? std::string() : it->second;
}

// The thread_local buffer keeps the returned pointer valid until the next call on the same thread,
// which overwrites it.
const char* start_body(const char* strategy) {
  static thread_local std::string body;
  body = std::string(R"({"strategy":")") + strategy +
         R"(","redirectUrl":"/sso-callback","redirectUrlComplete":"/dashboard"})";
  return body.c_str();
}

// Runs with the base settings, which these tests expect to hold no provider credentials.
class oauth_unconfigured_test : public identity_test {};

// Each provider must answer 422 with the oauth_not_configured code and a message naming that
// provider.
TEST_P(oauth_unconfigured_test, providers_without_settings_answer_not_configured) {
  browser b(svc());
  struct provider_case {
    const char* strategy;
    const char* message;
  };
  for (auto c :
       {provider_case{"oauth_google", "Sign-in with Google is not configured on this server."},
        provider_case{"oauth_apple", "Sign-in with Apple is not configured on this server."}}) {
    auto r = b.post("/auth/v1/oauth/start", start_body(c.strategy));
    EXPECT_EQ(r.status, 422) << c.strategy;
    EXPECT_EQ(error_code(r), "oauth_not_configured") << c.strategy;
    EXPECT_EQ(json_of(r).at("errors").as_array()[0].at("message"), c.message);
  }
}

class oauth_test : public identity_test {
 protected:
  // The loopback handler records each raw request and answers with whatever answer_ holds at that
  // moment. Both are guarded by mutex_, since the test body also reads and writes them.
  oauth_test()
      : provider_([this](int socket) {
          auto request = read_http_request(socket);
          std::string answer;
          {
            std::lock_guard lock(mutex_);
            requests_.push_back(request);
            answer = answer_;
          }
          write_all(socket,
                    "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " +
                        std::to_string(answer.size()) + "\r\nConnection: close\r\n\r\n" + answer);
        }) {}

  // Both providers get credentials and the loopback token endpoint. The empty authorization
  // setting keeps the published address, which the start URL checks rely on.
  settings make_settings() override {
    auto s = identity_test::make_settings();
    auto token_endpoint = "http://127.0.0.1:" + std::to_string(provider_.port()) + "/token";
    s.google = {"google-client", "google-secret", "", token_endpoint};
    s.apple = {"apple-client", "apple-secret", "", token_endpoint};
    return s;
  }

  // The token endpoint's next answer: an ID token with these claims.
  void answer_with(boost::json::object claims) {
    // exp defaults to ten minutes ahead, so the token counts as fresh unless a case sets its own.
    auto now =
        std::chrono::duration_cast<std::chrono::seconds>(util::now().time_since_epoch()).count();
    if (!claims.contains("exp")) claims["exp"] = now + 600;
    // The third segment is a fixed placeholder; exchange_code never checks signatures.
    auto jwt =
        base64url(R"({"alg":"RS256"})") + "." + base64url(boost::json::serialize(claims)) + ".c2ln";
    std::lock_guard lock(mutex_);
    answer_ =
        boost::json::serialize(boost::json::object{{"id_token", jwt}, {"access_token", "unused"}});
  }

  // Posts a start request and returns the provider URL; the test fails unless the status is 200.
  std::string start(browser& b, const char* strategy) {
    auto r = b.post("/auth/v1/oauth/start", start_body(strategy));
    EXPECT_EQ(r.status, 200) << r.body;
    return std::string(json_of(r).at("url").as_string());
  }

  std::mutex mutex_;
  std::string answer_;
  std::vector<std::string> requests_;
  // Declared last, so it is built after, and destroyed before, the members its handler uses.
  loopback_server provider_;
};

TEST_P(oauth_test, google_sign_in_returns_with_a_session_for_the_verified_address) {
  browser b(svc());
  auto url = start(b, "oauth_google");
  EXPECT_EQ(url.rfind("https://accounts.google.com/o/oauth2/v2/auth?", 0), 0U) << url;
  EXPECT_EQ(query_value(url, "client_id"), "google-client");
  EXPECT_EQ(query_value(url, "redirect_uri"), "http://127.0.0.1:8080/auth/v1/oauth/callback");
  EXPECT_EQ(query_value(url, "response_type"), "code");
  EXPECT_EQ(query_value(url, "scope"), "openid email profile");
  auto state = query_value(url, "state");
  ASSERT_GE(state.size(), 32U);
  // Only the digest may appear in the table, never the raw state.
  EXPECT_EQ(table_text("oauth_state").find(state), std::string::npos) << "state kept as a digest";

  answer_with({{"aud", "google-client"},
               {"email", "Sika@Example.com"},
               {"email_verified", true},
               {"given_name", "Sika"},
               {"family_name", "Mensah"}});
  auto back = b.get("/auth/v1/oauth/callback", "state=" + url_encode(state) + "&code=the-code");
  EXPECT_EQ(back.status, 303) << back.body;
  EXPECT_EQ(header(back, "Location"), "/sso-callback");
  ASSERT_FALSE(b.cookie().empty());
  auto user = json_of(b.get("/auth/v1/client")).at("session").at("user").as_object();
  // The address comes back lower-cased, and the two names are joined into fullName.
  EXPECT_EQ(user.at("email"), "sika@example.com");
  EXPECT_EQ(user.at("fullName"), "Sika Mensah");
  {
    std::lock_guard lock(mutex_);
    // Each return makes exactly one token request.
    ASSERT_EQ(requests_.size(), 1U);
    for (const char* part :
         {"POST /token", "grant_type=authorization_code", "code=the-code",
          "client_id=google-client", "client_secret=google-secret",
          "redirect_uri=http%3A%2F%2F127.0.0.1%3A8080%2Fauth%2Fv1%2Foauth%2Fcallback"}) {
      EXPECT_NE(requests_[0].find(part), std::string::npos) << part;
    }
  }

  // The state is good for one return only.
  browser replay(svc());
  // A new browser replaying the same state gets the 400 failure page and no cookie.
  EXPECT_EQ(
      replay.get("/auth/v1/oauth/callback", "state=" + url_encode(state) + "&code=the-code").status,
      400);
  EXPECT_TRUE(replay.cookie().empty());

  // Signing in again finds the same account.
  auto again = start(b, "oauth_google");
  // A second start yields a fresh state, and the return must land on the same account id.
  EXPECT_EQ(b.get("/auth/v1/oauth/callback",
                  "state=" + url_encode(query_value(again, "state")) + "&code=c2")
                .status,
            303);
  EXPECT_EQ(json_of(b.get("/auth/v1/client")).at("session").at("user").at("id"), user.at("id"));
}

// The Apple token carries no names and sends email_verified as the string "true", so the names can
// only come from the user field.
TEST_P(oauth_test, apple_returns_by_form_post_from_its_own_site_with_the_name) {
  browser b(svc());
  auto url = start(b, "oauth_apple");
  EXPECT_EQ(url.rfind("https://appleid.apple.com/auth/authorize?", 0), 0U) << url;
  EXPECT_EQ(query_value(url, "response_mode"), "form_post");
  answer_with({{"aud", "apple-client"}, {"email", "kojo@example.com"}, {"email_verified", "true"}});
  http_request back{"POST",
                    "/auth/v1/oauth/callback",
                    "",
                    "state=" + url_encode(query_value(url, "state")) + "&code=apple-code&user=" +
                        url_encode(R"({"name":{"firstName":"Kojo","lastName":"Asante"}})"),
                    "",
                    "application/x-www-form-urlencoded",
                    "https://appleid.apple.com",
                    ""};
  auto response = b.send(back);
  EXPECT_EQ(response.status, 303) << response.body;
  auto user = json_of(b.get("/auth/v1/client")).at("session").at("user").as_object();
  EXPECT_EQ(user.at("fullName"), "Kojo Asante");
}

// Each case uses a fresh browser and a fresh state, and none may set a cookie. Token refusals give
// 502, a missing code 400, and a decline 303 to /login without any token request.
TEST_P(oauth_test, untrustworthy_returns_open_no_session) {
  struct return_case {
    const char* name;
    boost::json::object claims;
    std::string extra;  // added to the callback's query
    int status;
  };
  auto past =
      std::chrono::duration_cast<std::chrono::seconds>(util::now().time_since_epoch()).count() - 10;
  std::vector<return_case> cases = {
      {"unverified address",
       {{"aud", "google-client"}, {"email", "x@example.com"}, {"email_verified", false}},
       "&code=c",
       502},
      {"other audience",
       {{"aud", "someone-else"}, {"email", "x@example.com"}, {"email_verified", true}},
       "&code=c",
       502},
      {"expired token",
       {{"aud", "google-client"},
        {"email", "x@example.com"},
        {"email_verified", true},
        {"exp", past}},
       "&code=c",
       502},
      {"no address", {{"aud", "google-client"}, {"email_verified", true}}, "&code=c", 502},
      {"no code",
       {{"aud", "google-client"}, {"email", "x@example.com"}, {"email_verified", true}},
       "",
       400},
      {"declined", {}, "&error=access_denied", 303},
  };
  for (const auto& c : cases) {
    browser b(svc());
    auto url = start(b, "oauth_google");
    answer_with(c.claims);
    auto r = b.get("/auth/v1/oauth/callback",
                   "state=" + url_encode(query_value(url, "state")) + c.extra);
    EXPECT_EQ(r.status, c.status) << c.name;
    EXPECT_TRUE(b.cookie().empty()) << c.name;
  }
  browser b(svc());
  EXPECT_EQ(b.get("/auth/v1/oauth/callback", "state=made-up&code=c").status, 400);
  EXPECT_FALSE(svc().find_account_by_email("x@example.com"));
}

// Each target must be refused in either field. "/\\\\evil.example" reaches the server as
// "/\evil.example" after C++ and JSON unescaping.
TEST_P(oauth_test, return_addresses_must_stay_on_this_site) {
  browser b(svc());
  for (const char* target :
       {"https://evil.example/x", "//evil.example", "/\\\\evil.example", "dashboard", ""}) {
    auto body = std::string(R"({"strategy":"oauth_google","redirectUrl":")") + target +
                R"(","redirectUrlComplete":"/dashboard"})";
    auto r = b.post("/auth/v1/oauth/start", body);
    EXPECT_EQ(r.status, 422) << target;
    body =
        std::string(
            R"({"strategy":"oauth_google","redirectUrl":"/sso-callback","redirectUrlComplete":")") +
        target + R"("})";
    EXPECT_EQ(b.post("/auth/v1/oauth/start", body).status, 422) << target;
  }
}

// Both suites run once for each storage backend.
INSTANTIATE_TEST_SUITE_P(backends, oauth_unconfigured_test,
                         ::testing::ValuesIn(storage::testing::all_backends()),
                         storage::testing::param_name);
INSTANTIATE_TEST_SUITE_P(backends, oauth_test,
                         ::testing::ValuesIn(storage::testing::all_backends()),
                         storage::testing::param_name);

}  // namespace
}  // namespace tankora::identity::testing

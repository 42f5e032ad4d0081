// What every request must satisfy, and the field-naming refusals of bad input.
#include <gtest/gtest.h>

#include "identity/identity_testing.h"

namespace tankora::identity::testing {
namespace {

// Parameterised over every storage backend by the instantiation at the end of the file;
// identity_test supplies svc(), browser and the helpers used here.
class request_rules_test : public identity_test {};

// Checks the origin and media-type gate on sign-in and on the cookie-based endpoints: matching
// ignores case, a missing Origin header is accepted, and a refused request sets no cookie.
TEST_P(request_rules_test, posts_from_other_origins_or_not_in_json_are_refused) {
  svc().create_account({"kofi@example.com", "kofi-password", std::nullopt, std::nullopt});
  const std::string sign_in = R"({"identifier":"kofi@example.com","password":"kofi-password"})";
  struct request_case {
    const char* name;
    std::string origin;
    std::string content_type;
    std::string body;
    int status;
    const char* code;
  };
  // Grouped by outcome: 200 when accepted, 403 for a foreign or opaque ("null") origin, 415 for
  // any non-JSON or missing content type, and 400 for a body that is not a JSON object.
  std::vector<request_case> cases = {
      {"same origin", test_origin, "application/json", sign_in, 200, ""},
      {"no Origin header", "", "application/json; charset=utf-8", sign_in, 200, ""},
      {"origin in capitals", "HTTP://127.0.0.1:8080", "Application/JSON", sign_in, 200, ""},
      {"another site", "https://evil.example", "application/json", sign_in, 403, "origin_mismatch"},
      {"another port", "http://127.0.0.1:9999", "application/json", sign_in, 403,
       "origin_mismatch"},
      {"opaque origin", "null", "application/json", sign_in, 403, "origin_mismatch"},
      {"plain text", test_origin, "text/plain", sign_in, 415, "unsupported_media_type"},
      {"html form", test_origin, "application/x-www-form-urlencoded",
       "identifier=kofi%40example.com&password=kofi-password", 415, "unsupported_media_type"},
      {"no content type", test_origin, "", sign_in, 415, "unsupported_media_type"},
      {"malformed JSON", test_origin, "application/json", "{\"identifier\":", 400,
       "malformed_request"},
      {"JSON array", test_origin, "application/json", "[1,2]", 400, "malformed_request"},
  };
  for (const auto& c : cases) {
    browser b(svc(), std::string("192.0.2.") + std::to_string(&c - cases.data() + 20));
    http_request r{"POST", "/auth/v1/sign-ins", "", c.body, "", c.content_type, c.origin, ""};
    auto response = b.send(r);
    EXPECT_EQ(response.status, c.status) << c.name << ": " << response.body;
    EXPECT_EQ(error_code(response), c.code) << c.name;
    // A refused request must not have started a session.
    if (c.status != 200) {
      EXPECT_TRUE(response.set_cookies.empty()) << c.name;
    }
  }
  // The same rules hold on the endpoints that act with the session cookie.
  browser b(svc());
  // Signs in first so the requests below carry a session cookie; being refused must leave that
  // session in place, as the final check confirms.
  ASSERT_EQ(b.post("/auth/v1/sign-ins", sign_in).status, 200);
  // These two endpoints act on the session cookie, so they need the same origin and content-type
  // gate as sign-in.
  for (const char* path : {"/auth/v1/tokens", "/auth/v1/sign-out"}) {
    http_request r{"POST", path, "", "{}", "", "application/json", "https://evil.example", ""};
    EXPECT_EQ(error_code(b.send(r)), "origin_mismatch") << path;
    // The origin is made valid first so that the second refusal is due to the content type alone.
    r.origin = test_origin;
    r.content_type = "text/plain";
    EXPECT_EQ(error_code(b.send(r)), "unsupported_media_type") << path;
  }
  // A null session here would mean one of the refused requests had ended it.
  EXPECT_FALSE(json_of(b.get("/auth/v1/client")).at("session").is_null()) << "still signed in";
}

// Each case breaks one field and expects 422 with that field named in errors[0].meta.paramName;
// unknown routes give 404 and name no field.
TEST_P(request_rules_test, bad_input_is_refused_naming_the_field) {
  svc().create_account({"taken@example.com", "taken-password", std::nullopt, std::nullopt});
  struct input_case {
    const char* path;
    std::string body;
    int status;
    const char* code;
    const char* param;  // "" when no field is named
  };
  // 101 characters, one over the name limit in create_account's message.
  const std::string long_name(101, 'a');
  std::vector<input_case> cases = {
      {"/auth/v1/sign-ins", R"({"password":"abcdefgh"})", 422, "form_param_missing", "identifier"},
      {"/auth/v1/sign-ins", R"({"identifier":"  ","password":"abcdefgh"})", 422,
       "form_param_missing", "identifier"},
      {"/auth/v1/sign-ins", R"({"identifier":"a@b.co"})", 422, "form_param_missing", "password"},
      {"/auth/v1/sign-ins", R"({"identifier":42,"password":"abcdefgh"})", 422,
       "form_param_format_invalid", "identifier"},
      {"/auth/v1/sign-ins", R"({"identifier":"not-an-address","password":"abcdefgh"})", 422,
       "form_param_format_invalid", "identifier"},
      {"/auth/v1/sign-ups", R"({"password":"abcdefgh"})", 422, "form_param_missing",
       "emailAddress"},
      {"/auth/v1/sign-ups", R"({"emailAddress":"a@b","password":"abcdefgh"})", 422,
       "form_param_format_invalid", "emailAddress"},
      {"/auth/v1/sign-ups", R"({"emailAddress":"a@b.co"})", 422, "form_param_missing", "password"},
      {"/auth/v1/sign-ups", R"({"emailAddress":"a@b.co","password":"abcdefg"})", 422,
       "form_password_length_too_short", "password"},
      {"/auth/v1/sign-ups", R"({"emailAddress":"a@b.co","password":"éééééééé"})", 200, "", ""},
      {"/auth/v1/sign-ups",
       R"({"emailAddress":"b@b.co","password":")" + std::string(129, 'x') + R"("})", 422,
       "form_password_length_too_long", "password"},
      {"/auth/v1/sign-ups",
       R"({"emailAddress":"c@b.co","password":")" + std::string(128, 'x') + R"("})", 200, "", ""},
      {"/auth/v1/sign-ups",
       R"({"emailAddress":"d@b.co","password":"abcdefgh","firstName":")" + long_name + R"("})", 422,
       "form_param_format_invalid", "firstName"},
      {"/auth/v1/sign-ups", R"({"emailAddress":"d@b.co","password":"abcdefgh","lastName":7})", 422,
       "form_param_format_invalid", "lastName"},
      {"/auth/v1/sign-ups", R"({"emailAddress":"Taken@Example.com","password":"abcdefgh"})", 422,
       "form_identifier_exists", "emailAddress"},
      {"/auth/v1/sign-ups/x/prepare-verification", R"({})", 422, "form_param_missing", "strategy"},
      {"/auth/v1/sign-ups/x/prepare-verification", R"({"strategy":"phone_code"})", 422,
       "form_param_format_invalid", "strategy"},
      {"/auth/v1/sign-ups/x/attempt-verification", R"({})", 422, "form_param_missing", "code"},
      {"/auth/v1/oauth/start",
       R"({"redirectUrl":"/sso-callback","redirectUrlComplete":"/dashboard"})", 422,
       "form_param_missing", "strategy"},
      {"/auth/v1/oauth/start",
       R"({"strategy":"oauth_facebook","redirectUrl":"/sso-callback","redirectUrlComplete":"/dashboard"})",
       422, "form_param_format_invalid", "strategy"},
      {"/auth/v1/unknown", R"({})", 404, "not_found", ""},
      {"/auth/v1/sessions//activate", R"({})", 404, "not_found", ""},
      {"/auth/v2/client", R"({})", 404, "not_found", ""},
  };
  for (const auto& c : cases) {
    // A fresh browser per case, so a cookie from an earlier successful sign-up does not carry into
    // later cases.
    browser b(svc());
    auto r = b.post(c.path, c.body);
    EXPECT_EQ(r.status, c.status) << c.path << " " << c.body << ": " << r.body;
    EXPECT_EQ(error_code(r), c.code) << c.path << " " << c.body;
    // param is "" for cases that name no field, so the errors array is only inspected when a field
    // is expected.
    if (*c.param != '\0') {
      auto meta = json_of(r).at("errors").as_array()[0].at("meta").as_object();
      EXPECT_EQ(meta.at("paramName"), c.param) << c.path << " " << c.body;
    }
  }
}

// Each pair is a real route called with the wrong method, which must give 405 rather than 404;
// body, content type and origin are all valid, so the method is the only fault.
TEST_P(request_rules_test, methods_other_than_the_endpoints_own_are_refused) {
  browser b(svc());
  struct method_case {
    const char* method;
    const char* path;
  };
  for (auto c : {method_case{"GET", "/auth/v1/sign-ins"}, method_case{"GET", "/auth/v1/tokens"},
                 method_case{"POST", "/auth/v1/client"}, method_case{"DELETE", "/auth/v1/sign-out"},
                 method_case{"PUT", "/auth/v1/password-reset"}}) {
    http_request r{c.method, c.path, "", "{}", "", "application/json", test_origin, ""};
    auto response = b.send(r);
    EXPECT_EQ(response.status, 405) << c.method << " " << c.path;
    EXPECT_EQ(error_code(response), "method_not_allowed") << c.method << " " << c.path;
  }
}

// Calls create_account directly, where refusals come out as std::invalid_argument carrying the
// readable message rather than as an HTTP error.
TEST_P(request_rules_test, create_account_refuses_bad_input_with_a_readable_reason) {
  struct account_case {
    new_account input;
    const char* message;
  };
  // Its address comes back in capitals in the last case, so the duplicate check must ignore case.
  svc().create_account({"first@example.com", std::nullopt, std::nullopt, std::nullopt});
  std::vector<account_case> cases = {
      {{"not an address", std::nullopt, std::nullopt, std::nullopt}, "Email address is invalid."},
      {{"new@example.com", "short", std::nullopt, std::nullopt},
       "Passwords must be 8 characters or more."},
      {{"new@example.com", std::nullopt, std::string(101, 'n'), std::nullopt},
       "First name is longer than 100 characters."},
      {{"FIRST@example.com", std::nullopt, std::nullopt, std::nullopt},
       "That email address is taken. Please try another."},
  };
  for (const auto& c : cases) {
    // If create_account returns, the case was wrongly accepted; ADD_FAILURE records that and the
    // loop goes on to the next case.
    try {
      svc().create_account(c.input);
      ADD_FAILURE() << "accepted " << c.input.email;
    } catch (const std::invalid_argument& e) {
      EXPECT_STREQ(e.what(), c.message) << c.input.email;
    }
  }
  // The other direct calls refuse an unparseable address or an unknown account id with the same
  // exception type.
  EXPECT_THROW(svc().send_mail("no address", "Subject", "Body"), std::invalid_argument);
  EXPECT_THROW(svc().create_invitation_link("inv-1", "no address"), std::invalid_argument);
  EXPECT_THROW(svc().create_password_reset_link("no-such-user"), std::invalid_argument);
}

// Runs each test once per backend returned by all_backends, named by param_name.
INSTANTIATE_TEST_SUITE_P(backends, request_rules_test,
                         ::testing::ValuesIn(storage::testing::all_backends()),
                         storage::testing::param_name);

}  // namespace
}  // namespace tankora::identity::testing

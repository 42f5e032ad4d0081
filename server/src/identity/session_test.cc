// Sign-in, sessions, bearer tokens, activation and sign-out.
#include <gtest/gtest.h>

#include "identity/identity_testing.h"
#include "util/time.h"

namespace tankora::identity::testing {
namespace {

using namespace std::chrono_literals;

// Builds the JSON by concatenation without escaping, so the identifier and password must not
// contain quotes or backslashes.
std::string sign_in_body(const std::string& identifier, const std::string& password) {
  return R"({"identifier":")" + identifier + R"(","password":")" + password + R"("})";
}

class session_test : public identity_test {
 protected:
  // When the base setup skips this backend, no account is created and the test body does not run.
  void SetUp() override {
    identity_test::SetUp();
    if (IsSkipped()) return;
    // Kofi's account has a password. user_id_ is what tokens issued after signing in must resolve
    // to.
    user_id_ = svc().create_account({"kofi@example.com", "kofi-password", "Kofi", std::nullopt});
  }
  std::string user_id_;
};

// Checks that every refusal is identical to the others: the same status, the same body and no
// cookie.
TEST_P(session_test, refused_sign_ins_cannot_tell_unknown_addresses_from_wrong_passwords) {
  // This account has no password hash, so sign-in verifies the password against nothing.
  svc().create_account({"invited@example.com", std::nullopt, std::nullopt, std::nullopt});
  struct refusal_case {
    const char* name;
    std::string identifier;
    std::string password;
  };
  std::vector<refusal_case> cases = {
      {"wrong password", "kofi@example.com", "not-the-password"},
      {"unknown address", "nobody@example.com", "kofi-password"},
      {"account without a password", "invited@example.com", "kofi-password"},
  };
  std::optional<http_response> first;
  for (const auto& c : cases) {
    browser b(svc());
    auto r = b.post("/auth/v1/sign-ins", sign_in_body(c.identifier, c.password));
    EXPECT_EQ(r.status, 422) << c.name;
    EXPECT_TRUE(r.set_cookies.empty()) << c.name;
    EXPECT_NE(r.body.find("Couldn't find your account or the password is incorrect."),
              std::string::npos)
        << c.name;
    if (!first) first = r;
    // Each body is compared with the first case's body, so any wording that leaks which case
    // applied makes the test fail.
    EXPECT_EQ(r.body, first->body) << c.name << " answers like " << cases[0].name;
    EXPECT_EQ(r.status, first->status) << c.name;
  }
  browser b(svc());
  // The mixed-case identifier must reach the same account after normalization.
  auto ok = b.post("/auth/v1/sign-ins", sign_in_body("Kofi@Example.com", "kofi-password"));
  ASSERT_EQ(ok.status, 200) << ok.body;
  EXPECT_EQ(json_of(ok).at("status"), "complete");
  EXPECT_FALSE(b.cookie().empty());
}

TEST_P(session_test, sign_ins_are_limited_per_address_and_per_remote_address) {
  browser b(svc(), "198.51.100.1");
  // Ten wrong guesses from one remote address use up the whole per-address allowance of 10.
  for (int i = 1; i <= 10; ++i) {
    EXPECT_EQ(b.post("/auth/v1/sign-ins", sign_in_body("kofi@example.com", "wrong-guess")).status,
              422)
        << "attempt " << i;
  }
  // The eleventh attempt is refused by the per-address rule.
  auto refused = b.post("/auth/v1/sign-ins", sign_in_body("kofi@example.com", "kofi-password"));
  EXPECT_EQ(refused.status, 429) << "even the right password waits";
  EXPECT_EQ(error_code(refused), "too_many_requests");
  auto meta = json_of(refused).at("errors").as_array()[0].at("meta").as_object();
  auto retry = meta.at("retryAfterSeconds").to_number<int>();
  EXPECT_GT(retry, 0);
  // The retry delay lies inside the 15-minute window, 1 to 900 seconds, and matches the
  // Retry-After header.
  EXPECT_LE(retry, 15 * 60);
  EXPECT_EQ(header(refused, "Retry-After"), std::to_string(retry));

  // Another address from another remote address is not affected.
  svc().create_account({"ama@example.com", "ama-password", std::nullopt, std::nullopt});
  browser elsewhere(svc(), "198.51.100.2");
  EXPECT_EQ(
      elsewhere.post("/auth/v1/sign-ins", sign_in_body("ama@example.com", "ama-password")).status,
      200);

  // Refused attempts count too: 30 in all from one remote address close it for any address.
  for (int i = 12; i <= 30; ++i) {
    // Attempts 12 to 30 from this remote address are already refused for kofi's address, but each
    // still counts toward the remote limit of 30.
    EXPECT_EQ(b.post("/auth/v1/sign-ins", sign_in_body("kofi@example.com", "wrong-guess")).status,
              429)
        << "attempt " << i;
  }
  EXPECT_EQ(b.post("/auth/v1/sign-ins", sign_in_body("ama@example.com", "ama-password")).status,
            429);
  // The other remote address has its own count, and ama's address is at 2 of 10, so it still signs
  // in.
  EXPECT_EQ(
      elsewhere.post("/auth/v1/sign-ins", sign_in_body("ama@example.com", "ama-password")).status,
      200);

  // Both 15-minute windows have passed, so the right password works again.
  util::set_clock_offset(15min + 1s);
  EXPECT_EQ(b.post("/auth/v1/sign-ins", sign_in_body("kofi@example.com", "kofi-password")).status,
            200);
}

TEST_P(session_test, tokens_last_sixty_seconds_and_sessions_thirty_days_from_last_use) {
  browser b(svc());
  ASSERT_EQ(b.post("/auth/v1/sign-ins", sign_in_body("kofi@example.com", "kofi-password")).status,
            200);
  auto first = std::string(json_of(b.post("/auth/v1/tokens")).at("jwt").as_string());
  EXPECT_EQ(svc().user_for_token(first), user_id_);
  // The token lives 60 seconds: it is still valid at 59 s and rejected at 61 s.
  util::set_clock_offset(59s);
  EXPECT_EQ(svc().user_for_token(first), user_id_);
  util::set_clock_offset(61s);
  EXPECT_FALSE(svc().user_for_token(first));

  // Used on day 20, the session is still valid on day 45 and gone 30 days after its last use.
  util::set_clock_offset(std::chrono::days(20));
  // Refreshing on day 20 touches the session, so it now ends on day 50 instead of day 30.
  auto refreshed = b.post("/auth/v1/tokens");
  ASSERT_EQ(refreshed.status, 200);
  EXPECT_EQ(refreshed.set_cookies.size(), 1U) << "the cookie slides with the session";
  util::set_clock_offset(std::chrono::days(45));
  // GET /client only reads, so this check on day 45 does not extend the session.
  EXPECT_FALSE(json_of(b.get("/auth/v1/client")).at("session").is_null());
  // Day 50 plus one second is past 30 days after the last use on day 20.
  util::set_clock_offset(std::chrono::days(50) + 1s);
  EXPECT_TRUE(json_of(b.get("/auth/v1/client")).at("session").is_null());
  auto late = b.post("/auth/v1/tokens");
  EXPECT_EQ(late.status, 401);
  EXPECT_EQ(error_code(late), "session_not_found");
}

TEST_P(session_test, a_browser_can_only_activate_its_own_session) {
  browser mine(svc());
  browser theirs(svc());
  auto a =
      json_of(mine.post("/auth/v1/sign-ins", sign_in_body("kofi@example.com", "kofi-password")));
  auto b =
      json_of(theirs.post("/auth/v1/sign-ins", sign_in_body("kofi@example.com", "kofi-password")));
  auto my_id = std::string(a.at("createdSessionId").as_string());
  auto their_id = std::string(b.at("createdSessionId").as_string());
  ASSERT_NE(my_id, their_id);

  // Activating its own session answers 200 and echoes the id.
  auto own = mine.post("/auth/v1/sessions/" + my_id + "/activate");
  EXPECT_EQ(own.status, 200);
  EXPECT_EQ(json_of(own).at("id"), my_id.c_str());
  // Both sessions belong to the same account, yet one browser cannot activate the other's session:
  // it gets 404.
  auto foreign = mine.post("/auth/v1/sessions/" + their_id + "/activate");
  EXPECT_EQ(foreign.status, 404);
  EXPECT_EQ(error_code(foreign), "session_not_found");
  // A browser with no cookie is refused with the same error code.
  browser stranger(svc());
  EXPECT_EQ(error_code(stranger.post("/auth/v1/sessions/" + my_id + "/activate")),
            "session_not_found");
}

TEST_P(session_test, sign_out_ends_the_session_and_its_tokens) {
  browser b(svc());
  ASSERT_EQ(b.post("/auth/v1/sign-ins", sign_in_body("kofi@example.com", "kofi-password")).status,
            200);
  // The cookie is kept so it can be replayed after sign-out.
  auto cookie = b.cookie();
  auto token = std::string(json_of(b.post("/auth/v1/tokens")).at("jwt").as_string());
  ASSERT_TRUE(svc().user_for_token(token));

  auto out = b.post("/auth/v1/sign-out");
  EXPECT_EQ(out.status, 200);
  EXPECT_EQ(out.body, "{}");
  ASSERT_EQ(out.set_cookies.size(), 1U);
  // The clearing cookie expires at once.
  EXPECT_NE(out.set_cookies[0].find("Max-Age=0"), std::string::npos);
  // Ending the session also invalidates tokens issued for it before they reach their 60 seconds.
  EXPECT_FALSE(svc().user_for_token(token));

  // The old cookie, replayed, opens nothing.
  browser replay(svc());
  // A new browser replays the cookie from before sign-out.
  replay.set_cookie(cookie);
  EXPECT_TRUE(json_of(replay.get("/auth/v1/client")).at("session").is_null());
  EXPECT_EQ(replay.post("/auth/v1/tokens").status, 401);
  EXPECT_EQ(replay.post("/auth/v1/sign-out").status, 200) << "signing out twice is harmless";
}

TEST_P(session_test, client_without_a_valid_cookie_has_no_session) {
  browser b(svc());
  EXPECT_EQ(b.get("/auth/v1/client").body, R"({"session":null})");
  // A cookie that names no session gets a null session and a clearing cookie.
  b.set_cookie("tankora_session=forged-value");
  auto r = b.get("/auth/v1/client");
  EXPECT_EQ(r.body, R"({"session":null})");
  EXPECT_EQ(r.set_cookies.size(), 1U) << "a stale cookie is cleared";
}

// Each test runs once for every storage backend.
INSTANTIATE_TEST_SUITE_P(backends, session_test,
                         ::testing::ValuesIn(storage::testing::all_backends()),
                         storage::testing::param_name);

}  // namespace
}  // namespace tankora::identity::testing

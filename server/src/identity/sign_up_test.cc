// Sign-up with an e-mail code, through to a session and a bearer token.
#include <gtest/gtest.h>

#include <thread>

#include "identity/identity_testing.h"
#include "util/time.h"

namespace tankora::identity::testing {
namespace {

using namespace std::chrono_literals;

// Fixture for sign-up tests, adding helpers that build request paths and bodies.
class sign_up_test : public identity_test {
 protected:
  // A sign-up of `email` with a code mailed; returns the sign-up id.
  std::string prepared_sign_up(browser& b, const std::string& email) {
    // Every prepared sign-up uses the password "correct horse".
    auto created = b.post("/auth/v1/sign-ups",
                          R"({"emailAddress":")" + email + R"(","password":"correct horse"})");
    EXPECT_EQ(created.status, 200) << created.body;
    auto id = std::string(json_of(created).at("id").as_string());
    EXPECT_EQ(b.post(prepare_path(id), R"({"strategy":"email_code"})").status, 200);
    return id;
  }
  static std::string prepare_path(const std::string& id) {
    return "/auth/v1/sign-ups/" + id + "/prepare-verification";
  }
  static std::string attempt_path(const std::string& id) {
    return "/auth/v1/sign-ups/" + id + "/attempt-verification";
  }
  // Concatenated without escaping, so the code must not contain quotes.
  static std::string code_body(const std::string& code) { return R"({"code":")" + code + R"("})"; }
  // A 6-digit code that is not `code`.
  static std::string other_code(const std::string& code) {
    // Always six digits and always different from `code`, so it is a guaranteed wrong guess.
    return code == "000000" ? "111111" : "000000";
  }
};

TEST_P(sign_up_test, the_whole_path_ends_with_a_session_and_a_usable_token) {
  browser b(svc());
  auto created = b.post("/auth/v1/sign-ups",
                        R"({"emailAddress":" Awa.Diop@Example.COM ","password":"s3cret-pass",)"
                        R"("firstName":"Awa","lastName":"Diop"})");
  ASSERT_EQ(created.status, 200) << created.body;
  auto answer = json_of(created);
  auto id = std::string(answer.at("id").as_string());
  EXPECT_EQ(answer.at("status"), "missing_requirements");
  EXPECT_EQ(answer.at("unverifiedFields").as_array().size(), 1U);
  EXPECT_EQ(answer.at("unverifiedFields").as_array()[0], "email_address");
  EXPECT_FALSE(svc().find_account_by_email("awa.diop@example.com")) << "no account before the code";

  auto prepared = b.post(prepare_path(id), R"({"strategy":"email_code"})");
  ASSERT_EQ(prepared.status, 200) << prepared.body;
  EXPECT_EQ(json_of(prepared).at("status"), "missing_requirements");
  auto mail = svc().last_mail_to("awa.diop@example.com");
  ASSERT_TRUE(mail);
  EXPECT_NE(mail->second.find("Votre code"), std::string::npos);
  // The French text must appear before the English text in the mail body.
  EXPECT_LT(mail->second.find("Votre code"), mail->second.find("Your Tankora verification code"))
      << "French comes first";
  // The code is taken from the captured mail, because the server stores only its digest.
  auto code = last_code(svc(), "awa.diop@example.com");
  ASSERT_EQ(code.size(), 6U);

  auto attempt = b.post(attempt_path(id), code_body(code));
  ASSERT_EQ(attempt.status, 200) << attempt.body;
  EXPECT_EQ(json_of(attempt).at("status"), "complete");
  auto session_id = std::string(json_of(attempt).at("createdSessionId").as_string());
  ASSERT_EQ(attempt.set_cookies.size(), 1U);
  const auto& cookie = attempt.set_cookies[0];
  // Max-Age 2592000 is 30 × 86400 seconds, matching the 30-day session.
  for (const char* attribute : {"HttpOnly", "SameSite=Lax", "Path=/", "Max-Age=2592000"}) {
    EXPECT_NE(cookie.find(attribute), std::string::npos) << attribute << " in " << cookie;
  }
  // The test service runs on an http origin, so the cookie must not be marked Secure.
  EXPECT_EQ(cookie.find("Secure"), std::string::npos) << "http origin: no Secure";

  auto client = json_of(b.get("/auth/v1/client"));
  const auto& session = client.at("session").as_object();
  EXPECT_EQ(session.at("id"), session_id.c_str());
  const auto& user = session.at("user").as_object();
  EXPECT_EQ(user.at("email"), "awa.diop@example.com");
  EXPECT_EQ(user.at("firstName"), "Awa");
  EXPECT_EQ(user.at("lastName"), "Diop");
  EXPECT_EQ(user.at("fullName"), "Awa Diop");

  EXPECT_EQ(b.post("/auth/v1/sessions/" + session_id + "/activate").status, 200);
  auto tokens = b.post("/auth/v1/tokens");
  ASSERT_EQ(tokens.status, 200) << tokens.body;
  auto token = std::string(json_of(tokens).at("jwt").as_string());
  auto expires = util::parse_instant(std::string(json_of(tokens).at("expiresAt").as_string()));
  ASSERT_TRUE(expires);
  // The token's expiry must be about 60 seconds away, within 2 seconds either way.
  EXPECT_NEAR(std::chrono::duration<double>(*expires - util::now()).count(), 60.0, 2.0);
  EXPECT_EQ(svc().user_for_token(token),
            std::optional<std::string>(std::string(user.at("id").as_string())));
  // A token with a character appended must not resolve to any user.
  EXPECT_FALSE(svc().user_for_token(token + "x"));

  // The finished sign-up cannot be used again, and the password now signs in.
  EXPECT_EQ(error_code(b.post(attempt_path(id), code_body(code))), "sign_up_not_found");
  // A browser without a cookie signs in with the password stored at sign-up, using an identifier
  // in a different case.
  browser other(svc());
  auto signed_in = other.post("/auth/v1/sign-ins",
                              R"({"identifier":"AWA.DIOP@example.com","password":"s3cret-pass"})");
  EXPECT_EQ(signed_in.status, 200) << signed_in.body;
}

TEST_P(sign_up_test, wrong_codes_count_down_and_the_fifth_locks_until_a_new_code) {
  browser b(svc());
  auto id = prepared_sign_up(b, "fatou@example.com");
  auto code = last_code(svc(), "fatou@example.com");
  // The first four wrong guesses report 4, 3, 2 and 1 attempts left.
  for (int left = 4; left >= 1; --left) {
    auto wrong = b.post(attempt_path(id), code_body(other_code(code)));
    EXPECT_EQ(wrong.status, 422);
    EXPECT_EQ(error_code(wrong), "form_code_incorrect");
    auto meta = json_of(wrong).at("errors").as_array()[0].at("meta").as_object();
    EXPECT_EQ(meta.at("attemptsLeft").to_number<int>(), left);
    EXPECT_EQ(meta.at("paramName"), "code");
  }
  // The fifth wrong guess uses the last attempt and gives verification_failed.
  EXPECT_EQ(error_code(b.post(attempt_path(id), code_body(other_code(code)))),
            "verification_failed");
  // With no attempts left, the right code is refused too.
  EXPECT_EQ(error_code(b.post(attempt_path(id), code_body(code))), "verification_failed")
      << "the right code no longer helps";
  EXPECT_FALSE(svc().find_account_by_email("fatou@example.com"));

  // A new code restores five attempts and a fresh 10-minute expiry.
  ASSERT_EQ(b.post(prepare_path(id), R"({"strategy":"email_code"})").status, 200);
  auto fresh = last_code(svc(), "fatou@example.com");
  // A successful answer carries no error code, which is why "" is expected if the new code happens
  // to equal the old one.
  EXPECT_EQ(error_code(b.post(attempt_path(id), code_body(code))),
            code == fresh ? "" : "form_code_incorrect")
      << "the old code is replaced";
  EXPECT_EQ(b.post(attempt_path(id), code_body(fresh)).status, 200);
}

// Eight concurrent wrong guesses are counted one at a time. Four give code_incorrect (4, 3, 2, 1),
// the fifth gives verification_failed, and the three after it find 0 left, so failed is 4.
TEST_P(sign_up_test, concurrent_wrong_codes_never_exceed_five_attempts) {
  browser b(svc());
  auto id = prepared_sign_up(b, "race@example.com");
  auto code = last_code(svc(), "race@example.com");
  std::atomic<int> incorrect{0};
  std::atomic<int> failed{0};
  std::vector<std::thread> threads;
  for (int i = 0; i < 8; ++i) {
    threads.emplace_back([&] {
      auto r = b.post(attempt_path(id), code_body(other_code(code)));
      auto c = error_code(r);
      if (c == "form_code_incorrect") ++incorrect;
      if (c == "verification_failed") ++failed;
    });
  }
  for (auto& t : threads) t.join();
  EXPECT_EQ(incorrect.load(), 4);
  EXPECT_EQ(failed.load(), 4);
}

// Expiry is counted from when the code was prepared.
TEST_P(sign_up_test, a_code_older_than_ten_minutes_is_expired) {
  browser b(svc());
  auto id = prepared_sign_up(b, "moussa@example.com");
  auto code = last_code(svc(), "moussa@example.com");
  // At 9 minutes the code is still live, so a wrong guess is compared and counted.
  util::set_clock_offset(9min);
  EXPECT_EQ(error_code(b.post(attempt_path(id), code_body(other_code(code)))),
            "form_code_incorrect");
  // At 10 minutes and 1 second even the right code is refused as expired.
  util::set_clock_offset(10min + 1s);
  EXPECT_EQ(error_code(b.post(attempt_path(id), code_body(code))), "verification_expired");
  ASSERT_EQ(b.post(prepare_path(id), R"({"strategy":"email_code"})").status, 200);
  EXPECT_EQ(b.post(attempt_path(id), code_body(last_code(svc(), "moussa@example.com"))).status,
            200);
}

TEST_P(sign_up_test, an_address_in_use_is_refused_at_sign_up_and_at_verification) {
  browser b(svc());
  auto id = prepared_sign_up(b, "twice@example.com");
  auto code = last_code(svc(), "twice@example.com");
  browser other(svc());
  // The second sign-up is accepted because no account exists yet. Both codes go to the same
  // address, so the first code is read before the second is mailed.
  auto second = prepared_sign_up(other, "twice@example.com");
  auto second_code = last_code(svc(), "twice@example.com");
  ASSERT_EQ(b.post(attempt_path(id), code_body(code)).status, 200);

  // The second sign-up's own valid code is refused once the address belongs to an account, and no
  // cookie is set.
  auto late = other.post(attempt_path(second), code_body(second_code));
  EXPECT_EQ(late.status, 422);
  EXPECT_EQ(error_code(late), "form_identifier_exists");
  EXPECT_TRUE(late.set_cookies.empty());
  EXPECT_EQ(
      error_code(other.post("/auth/v1/sign-ups",
                            R"({"emailAddress":"TWICE@example.com","password":"whatever1"})")),
      "form_identifier_exists");
}

TEST_P(sign_up_test, codes_are_limited_to_five_per_sign_up_and_hour) {
  browser b(svc());
  auto id = prepared_sign_up(b, "many@example.com");
  // prepared_sign_up already sent the first code, so these are codes 2 to 5.
  for (int i = 2; i <= 5; ++i) {
    EXPECT_EQ(b.post(prepare_path(id), R"({"strategy":"email_code"})").status, 200) << i;
  }
  auto refused = b.post(prepare_path(id), R"({"strategy":"email_code"})");
  EXPECT_EQ(refused.status, 429);
  EXPECT_EQ(error_code(refused), "too_many_requests");
  EXPECT_FALSE(header(refused, "Retry-After").empty());
  // After 61 minutes the hourly window has passed. The sign-up still lives, since 24 hours have
  // not passed.
  util::set_clock_offset(61min);
  EXPECT_EQ(b.post(prepare_path(id), R"({"strategy":"email_code"})").status, 200);
}

TEST_P(sign_up_test, unknown_and_expired_sign_ups_are_not_found) {
  browser b(svc());
  EXPECT_EQ(error_code(b.post(prepare_path("nosuchsignup"), R"({"strategy":"email_code"})")),
            "sign_up_not_found");
  EXPECT_EQ(error_code(b.post(attempt_path("nosuchsignup"), code_body("123456"))),
            "sign_up_not_found");
  auto id = prepared_sign_up(b, "slow@example.com");
  // After 25 hours the 24-hour sign-up has expired and answers 404.
  util::set_clock_offset(25h);
  EXPECT_EQ(b.post(prepare_path(id), R"({"strategy":"email_code"})").status, 404);
}

// Each test runs once for every storage backend.
INSTANTIATE_TEST_SUITE_P(backends, sign_up_test,
                         ::testing::ValuesIn(storage::testing::all_backends()),
                         storage::testing::param_name);

}  // namespace
}  // namespace tankora::identity::testing

// No password, code, cookie, token or ticket is kept in the clear.
#include <gtest/gtest.h>

#include "identity/identity_testing.h"
#include "identity/text.h"

namespace tankora::identity::testing {
namespace {

class secrets_at_rest_test : public identity_test {};

// Drives every path that creates a secret: sign-up with two code mails, verification, tokens,
// sign-in, invitation acceptance and password reset. Each secret's text is collected, then every
// table's dumped text is searched for all of them.
TEST_P(secrets_at_rest_test, the_tables_hold_only_digests_and_hashes) {
  std::vector<std::pair<std::string, std::string>> secrets;  // what, text
  std::vector<std::string> codes;

  browser b(svc());
  auto created = b.post("/auth/v1/sign-ups",
                        R"({"emailAddress":"secret@example.com","password":"Signup-Password-1"})");
  auto id = std::string(json_of(created).at("id").as_string());
  secrets.emplace_back("sign-up password", "Signup-Password-1");
  ASSERT_EQ(
      b.post("/auth/v1/sign-ups/" + id + "/prepare-verification", R"({"strategy":"email_code"})")
          .status,
      200);
  // Two codes are requested, so the search covers the superseded first code as well as the one
  // entered.
  codes.push_back(last_code(svc(), "secret@example.com"));
  ASSERT_EQ(
      b.post("/auth/v1/sign-ups/" + id + "/prepare-verification", R"({"strategy":"email_code"})")
          .status,
      200);
  codes.push_back(last_code(svc(), "secret@example.com"));
  ASSERT_EQ(b.post("/auth/v1/sign-ups/" + id + "/attempt-verification",
                   R"({"code":")" + codes.back() + R"("})")
                .status,
            200);
  // The cookie value after the first '=', without the cookie's name.
  secrets.emplace_back("sign-up cookie", b.cookie().substr(b.cookie().find('=') + 1));
  // Two tokens, so more than one bearer_token row is searched.
  for (int i = 0; i < 2; ++i) {
    secrets.emplace_back("token",
                         std::string(json_of(b.post("/auth/v1/tokens")).at("jwt").as_string()));
  }

  auto user =
      svc().create_account({"other@example.com", "Created-Password-2", std::nullopt, std::nullopt});
  secrets.emplace_back("created password", "Created-Password-2");
  browser c(svc());
  ASSERT_EQ(c.post("/auth/v1/sign-ins",
                   R"({"identifier":"other@example.com","password":"Created-Password-2"})")
                .status,
            200);
  secrets.emplace_back("sign-in cookie", c.cookie().substr(c.cookie().find('=') + 1));

  auto invitation = svc().create_invitation_link("inv-1", "invitee@example.com");
  // The ticket runs from just after "ticket=" (7 characters) to the end of the link and is
  // URL-decoded back to its raw text.
  auto invitation_ticket = *url_decode(invitation.substr(invitation.find("ticket=") + 7));
  secrets.emplace_back("invitation ticket", invitation_ticket);
  browser d(svc());
  // Invitation acceptance is a form post answered with a 303 redirect, unlike the JSON endpoints.
  ASSERT_EQ(
      d.send({"POST", "/auth/v1/invitations/accept", "ticket=" + url_encode(invitation_ticket),
              "password=Invitee-Password-3&password_confirmation=Invitee-Password-3", "",
              "application/x-www-form-urlencoded", test_origin, ""})
          .status,
      303);
  secrets.emplace_back("invitee password", "Invitee-Password-3");

  auto reset = svc().create_password_reset_link(user);
  auto reset_ticket = *url_decode(reset.substr(reset.find("ticket=") + 7));
  secrets.emplace_back("reset ticket", reset_ticket);
  ASSERT_EQ(d.send({"POST", "/auth/v1/password-reset", "ticket=" + url_encode(reset_ticket),
                    "password=Reset-Password-4&password_confirmation=Reset-Password-4", "",
                    "application/x-www-form-urlencoded", test_origin, ""})
                .status,
            200);
  secrets.emplace_back("reset password", "Reset-Password-4");

  const std::vector<std::string> tables = {"account",    "auth_session", "bearer_token",
                                           "sign_up",    "auth_ticket",  "oauth_state",
                                           "rate_limit", "mail_outbox"};
  for (const auto& table : tables) {
    auto text = table_text(table);
    for (const auto& [what, secret] : secrets) {
      // A secret under 8 characters could match unrelated text by chance, so the test requires the
      // length before searching.
      ASSERT_GE(secret.size(), 8U) << what;
      EXPECT_EQ(text.find(secret), std::string::npos) << what << " in " << table;
    }
    // The mail that carries a code is the one place it is meant to be read.
    if (table == "mail_outbox") continue;
    for (const auto& code : codes) {
      // Codes are exactly 6 characters.
      ASSERT_EQ(code.size(), 6U);
      EXPECT_EQ(text.find(code), std::string::npos) << "code in " << table;
    }
  }
  // Shows passwords were stored as Argon2id hash strings, so the absence checks above did not pass
  // merely because nothing was written.
  EXPECT_NE(table_text("account").find("$argon2id$"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(backends, secrets_at_rest_test,
                         ::testing::ValuesIn(storage::testing::all_backends()),
                         storage::testing::param_name);

}  // namespace
}  // namespace tankora::identity::testing

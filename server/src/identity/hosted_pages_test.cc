// The invitation and password-reset pages.
#include <gtest/gtest.h>

#include <mutex>

#include "identity/identity_testing.h"
#include "identity/text.h"
#include "util/time.h"

namespace tankora::identity::testing {
namespace {

struct link_parts {
  std::string path;
  std::string query;
};

// rfind(test_origin, 0) == 0 is a prefix check. The rest is split at the first '?', so test_origin
// + "/auth/v1/password-reset?ticket=t" gives path "/auth/v1/password-reset" and query "ticket=t".
link_parts split_link(const std::string& link) {
  EXPECT_EQ(link.rfind(test_origin, 0), 0U) << link;
  auto rest = link.substr(std::string(test_origin).size());
  auto q = rest.find('?');
  return {rest.substr(0, q), q == std::string::npos ? "" : rest.substr(q + 1)};
}

http_request form_post(const link_parts& link, const std::string& body) {
  // Origin is set to test_origin so that check_origin lets the post through; tests overwrite it to
  // see the refusal.
  return {"POST",      link.path, link.query, body, "", "application/x-www-form-urlencoded",
          test_origin, ""};
}

class hosted_pages_test : public identity_test {
 protected:
  void SetUp() override {
    identity_test::SetUp();
    if (IsSkipped()) return;
    // Records each accepted invitation under the mutex, or throws while fail_hook_ is set,
    // standing for an operations service that cannot record the membership.
    svc().on_invitation_accepted([this](std::string invitation_id, std::string user_id) {
      std::lock_guard lock(mutex_);
      if (fail_hook_) throw std::runtime_error("operations store unavailable");
      accepted_.emplace_back(std::move(invitation_id), std::move(user_id));
    });
  }
  std::mutex mutex_;
  bool fail_hook_ = false;
  std::vector<std::pair<std::string, std::string>> accepted_;
};

TEST_P(hosted_pages_test, an_invitation_creates_the_account_once_and_tells_the_operations_service) {
  auto link = split_link(svc().create_invitation_link("inv-42", "Nadia@Example.com"));
  EXPECT_EQ(link.path, "/auth/v1/invitations/accept");
  browser b(svc());
  auto page = b.get(link.path, link.query);
  EXPECT_EQ(page.status, 200);
  EXPECT_EQ(page.content_type, "text/html; charset=utf-8");
  EXPECT_NE(page.body.find("nadia@example.com"), std::string::npos);
  EXPECT_NE(page.body.find("<form method=\"post\">"), std::string::npos);
  EXPECT_EQ(page.body.find("<script"), std::string::npos);
  EXPECT_NE(header(page, "Content-Security-Policy").find("default-src 'none'"), std::string::npos);
  EXPECT_EQ(header(page, "Cache-Control"), "no-store");

  // The mismatch must keep the typed first name in the re-shown form but never echo either
  // password.
  auto mismatch = b.send(
      form_post(link, "first_name=Nadia&password=long-enough&password_confirmation=other-one"));
  EXPECT_EQ(mismatch.status, 422);
  EXPECT_NE(mismatch.body.find("The two passwords do not match."), std::string::npos);
  EXPECT_NE(mismatch.body.find("value=\"Nadia\""), std::string::npos) << "typed name kept";
  EXPECT_EQ(mismatch.body.find("long-enough"), std::string::npos) << "passwords never echoed";
  // A password under the 8-character minimum is also refused with 422, and neither refusal reaches
  // the hook.
  auto short_one = b.send(form_post(link, "password=short&password_confirmation=short"));
  EXPECT_EQ(short_one.status, 422);
  EXPECT_TRUE(accepted_.empty());

  // The body is form-encoded: %C3%A9 decodes to é in the last name and '+' to a space in the
  // password. That is why the later sign-in uses "long enough".
  auto accepted = b.send(form_post(link,
                                   "first_name=Nadia&last_name=Ou%C3%A9draogo&password=long+enough&"
                                   "password_confirmation=long+enough"));
  EXPECT_EQ(accepted.status, 303) << accepted.body;
  EXPECT_EQ(header(accepted, "Location"), "/dashboard");
  ASSERT_FALSE(b.cookie().empty());
  auto user_id = svc().find_account_by_email("nadia@example.com");
  ASSERT_TRUE(user_id);
  ASSERT_EQ(accepted_.size(), 1U);
  EXPECT_EQ(accepted_[0], std::make_pair(std::string("inv-42"), *user_id));
  // fullName joins both names, showing that the decoded UTF-8 last name was stored.
  auto user = json_of(b.get("/auth/v1/client")).at("session").at("user").as_object();
  EXPECT_EQ(user.at("fullName"), "Nadia Ouédraogo");

  // The ticket is spent: neither the page nor the form opens again.
  browser again(svc());
  // A second browser without the cookie gets 410 for both the GET and the POST, receives no
  // cookie, and causes no second hook call.
  EXPECT_EQ(again.get(link.path, link.query).status, 410);
  auto replay =
      again.send(form_post(link, "password=other+password&password_confirmation=other+password"));
  EXPECT_EQ(replay.status, 410);
  EXPECT_TRUE(again.cookie().empty());
  EXPECT_EQ(accepted_.size(), 1U);
  // The password chosen on the page signs in directly, with the sign-in reporting complete.
  EXPECT_EQ(json_of(again.post("/auth/v1/sign-ins",
                               R"({"identifier":"nadia@example.com","password":"long enough"})"))
                .at("status"),
            "complete");
}

TEST_P(hosted_pages_test, an_invitee_with_an_account_confirms_with_its_password) {
  auto id = svc().create_account({"yao@example.com", "yao-password", std::nullopt, std::nullopt});
  auto link = split_link(svc().create_invitation_link("inv-7", "yao@example.com"));
  browser b(svc());
  auto page = b.get(link.path, link.query);
  EXPECT_NE(page.body.find("current-password"), std::string::npos);
  // A wrong password for the existing account gives 422 and no hook call. The right one accepts
  // and reports the existing account's id.
  auto wrong = b.send(form_post(link, "password=not-yao-password"));
  EXPECT_EQ(wrong.status, 422);
  EXPECT_TRUE(accepted_.empty());
  auto right = b.send(form_post(link, "password=yao-password"));
  EXPECT_EQ(right.status, 303);
  ASSERT_EQ(accepted_.size(), 1U);
  EXPECT_EQ(accepted_[0].second, id);
}

TEST_P(hosted_pages_test, an_invited_account_without_password_gets_the_one_chosen) {
  auto id = svc().create_account({"awa@example.com", std::nullopt, "Awa", std::nullopt});
  auto link = split_link(svc().create_invitation_link("inv-8", "awa@example.com"));
  browser b(svc());
  // The account created without a password takes the chosen one, which then signs in from another
  // browser.
  EXPECT_EQ(b.send(form_post(link, "password=chosen-one&password_confirmation=chosen-one")).status,
            303);
  ASSERT_EQ(accepted_.size(), 1U);
  EXPECT_EQ(accepted_[0].second, id);
  browser other(svc());
  EXPECT_EQ(
      other.post("/auth/v1/sign-ins", R"({"identifier":"awa@example.com","password":"chosen-one"})")
          .status,
      200);
}

TEST_P(hosted_pages_test, a_failing_operations_service_gives_the_ticket_back) {
  auto link = split_link(svc().create_invitation_link("inv-9", "kwame@example.com"));
  browser b(svc());
  fail_hook_ = true;
  // The throwing hook turns into a 500 page, and the count that follows shows no session left
  // open.
  auto failed = b.send(form_post(link, "password=kwame-pass&password_confirmation=kwame-pass"));
  EXPECT_EQ(failed.status, 500);
  std::int64_t open_sessions = -1;
  db().read([&](storage::session& s) {
    open_sessions =
        s.query_one("SELECT COUNT(*) AS n FROM auth_session WHERE ended_at IS NULL")->integer("n");
  });
  EXPECT_EQ(open_sessions, 0) << "no half-made session";
  fail_hook_ = false;
  // The ticket was given back, so the link opens again. The account made by the first post already
  // holds kwame-pass, so the second post only confirms it.
  EXPECT_EQ(b.get(link.path, link.query).status, 200);
  EXPECT_EQ(b.send(form_post(link, "password=kwame-pass")).status, 303);
  EXPECT_EQ(accepted_.size(), 1U);
}

TEST_P(hosted_pages_test, tickets_expire_and_forms_need_this_origin) {
  auto link = split_link(svc().create_invitation_link("inv-10", "late@example.com"));
  browser b(svc());
  auto cross = form_post(link, "password=some-pass&password_confirmation=some-pass");
  // A foreign Origin is refused with 403 as an HTML page, and a JSON body is refused with 415,
  // before any account work.
  cross.origin = "https://evil.example";
  auto refused = b.send(cross);
  EXPECT_EQ(refused.status, 403);
  EXPECT_EQ(refused.content_type, "text/html; charset=utf-8");
  auto json_body = form_post(link, R"({"password":"some-pass"})");
  json_body.content_type = "application/json";
  EXPECT_EQ(b.send(json_body).status, 415);
  EXPECT_TRUE(accepted_.empty());

  // Moving the clock one second past seven days expires the invitation ticket. A made-up ticket
  // and a missing one get the same 410.
  util::set_clock_offset(std::chrono::days(7) + std::chrono::seconds(1));
  EXPECT_EQ(b.get(link.path, link.query).status, 410);
  EXPECT_EQ(b.get(link.path, "ticket=made-up").status, 410);
  EXPECT_EQ(b.get(link.path, "").status, 410);
}

TEST_P(hosted_pages_test, a_password_reset_ends_the_other_sessions) {
  auto id = svc().create_account({"ines@example.com", "old-password", std::nullopt, std::nullopt});
  const std::string credentials = R"({"identifier":"ines@example.com","password":"old-password"})";
  browser phone(svc());
  browser laptop(svc());
  ASSERT_EQ(phone.post("/auth/v1/sign-ins", credentials).status, 200);
  ASSERT_EQ(laptop.post("/auth/v1/sign-ins", credentials).status, 200);
  // A bearer token taken before the reset, to show afterwards that it no longer resolves to a
  // user.
  auto phone_token = std::string(json_of(phone.post("/auth/v1/tokens")).at("jwt").as_string());

  auto link = split_link(svc().create_password_reset_link(id));
  EXPECT_EQ(link.path, "/auth/v1/password-reset");
  auto page = laptop.get(link.path, link.query);
  EXPECT_EQ(page.status, 200);
  EXPECT_NE(page.body.find("ines@example.com"), std::string::npos);
  auto done =
      laptop.send(form_post(link, "password=new-password&password_confirmation=new-password"));
  EXPECT_EQ(done.status, 200) << done.body;

  // The phone's session and token are gone while the laptop that reset keeps its session. The old
  // password is then refused with 422, and the new one signs in.
  EXPECT_TRUE(json_of(phone.get("/auth/v1/client")).at("session").is_null());
  EXPECT_FALSE(svc().user_for_token(phone_token));
  EXPECT_FALSE(json_of(laptop.get("/auth/v1/client")).at("session").is_null())
      << "the browser that reset keeps its session";
  browser fresh(svc());
  EXPECT_EQ(fresh.post("/auth/v1/sign-ins", credentials).status, 422);
  EXPECT_EQ(fresh
                .post("/auth/v1/sign-ins",
                      R"({"identifier":"ines@example.com","password":"new-password"})")
                .status,
            200);
  // The spent reset link gives 410 even to the browser that used it.
  EXPECT_EQ(
      laptop.send(form_post(link, "password=third-password&password_confirmation=third-password"))
          .status,
      410);

  auto late = split_link(svc().create_password_reset_link(id));
  // A fresh reset link lasts one hour; one hour and one second later it gives 410.
  util::set_clock_offset(std::chrono::hours(1) + std::chrono::seconds(1));
  EXPECT_EQ(fresh.get(late.path, late.query).status, 410);
}

TEST_P(hosted_pages_test, page_texts_are_escaped) {
  auto link = split_link(svc().create_invitation_link("inv-11", "o'neil+test@example.com"));
  browser b(svc());
  // The password x is too short, so the form comes back with 422 and the typed first name. Its
  // script tag must appear escaped, and the address's apostrophe must appear as &#39;.
  auto page = b.send(form_post(
      link, "first_name=%3Cscript%3Ealert(1)%3C%2Fscript%3E&password=x&password_confirmation=x"));
  EXPECT_EQ(page.status, 422);
  EXPECT_EQ(page.body.find("<script>"), std::string::npos);
  EXPECT_NE(page.body.find("&lt;script&gt;"), std::string::npos);
  EXPECT_NE(page.body.find("o&#39;neil+test@example.com"), std::string::npos);
}

// Each test runs once per storage backend returned by all_backends.
INSTANTIATE_TEST_SUITE_P(backends, hosted_pages_test,
                         ::testing::ValuesIn(storage::testing::all_backends()),
                         storage::testing::param_name);

}  // namespace
}  // namespace tankora::identity::testing

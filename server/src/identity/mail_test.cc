// The outbox, its log line, and delivery to an SMTP server played by a loopback server.
#include <gtest/gtest.h>
#include <sodium.h>

#include <mutex>
#include <thread>

#include "identity/identity_testing.h"
#include "identity/loopback_server.h"
#include "identity/smtp_client.h"

namespace tankora::identity::testing {
namespace {

using namespace std::chrono_literals;

// A minimal SMTP server: no STARTTLS, accepts every mail and records the dialogue.
class fake_smtp {
 public:
  // The session greets with 220, then answers each line by its first four characters. EHLO or HELO
  // gets a 250 advertising only SIZE, with no STARTTLS and no AUTH. DATA gets 354, after which the
  // message is read up to the lone-dot terminator. QUIT ends the session. Any other command gets
  // 250 OK.
  fake_smtp()
      : server_([this](int socket) {
          write_all(socket, "220 fake ESMTP\r\n");
          for (;;) {
            auto line = read_line(socket);
            // read_line also returns "" on close or timeout, which ends the session.
            if (line.empty()) return;
            // Command lines are recorded ending in "\n" only, so the first "\r\n\r\n" in the
            // dialogue is the header/body break inside DATA.
            record(line + "\n");
            auto verb = line.substr(0, 4);
            if (verb == "EHLO" || verb == "HELO") {
              write_all(socket, "250-fake\r\n250 SIZE 1000000\r\n");
            } else if (verb == "DATA") {
              write_all(socket, "354 go ahead\r\n");
              // The message is recorded verbatim, terminator included, which the test uses to find
              // where the body ends.
              record(read_until(socket, "\r\n.\r\n"));
              write_all(socket, "250 queued\r\n");
            } else if (verb == "QUIT") {
              write_all(socket, "221 bye\r\n");
              return;
            } else {
              write_all(socket, "250 OK\r\n");
            }
          }
        }) {}

  unsigned short port() const { return server_.port(); }
  std::string dialogue() {
    // record runs on the server thread while the test reads, hence the shared mutex.
    std::lock_guard lock(mutex_);
    return dialogue_;
  }

 private:
  void record(const std::string& text) {
    std::lock_guard lock(mutex_);
    dialogue_ += text;
  }
  std::mutex mutex_;
  std::string dialogue_;
  // Declared last, server_ is built after mutex_ and dialogue_ and destroyed first, so its thread
  // is joined before the state the session writes goes away.
  loopback_server server_;
};

// Drops CR and LF, then decodes standard base64. The output buffer is the joined length, which is
// never smaller than the decoded size. Invalid input gives "".
std::string decode_base64_lines(const std::string& text) {
  std::string joined;
  for (char c : text) {
    if (c != '\r' && c != '\n') joined += c;
  }
  std::string out(joined.size(), '\0');
  std::size_t length = 0;
  if (sodium_base642bin(reinterpret_cast<unsigned char*>(out.data()), out.size(), joined.data(),
                        joined.size(), nullptr, &length, nullptr,
                        sodium_base64_VARIANT_ORIGINAL) != 0) {
    return {};
  }
  out.resize(length);
  return out;
}

class outbox_test : public identity_test {};

TEST_P(outbox_test, mails_are_kept_and_logged_without_their_body) {
  ::testing::internal::CaptureStderr();
  // The two mails differ in recipient case; the log must show the lowered address and neither
  // body.
  svc().send_mail("Reader@Example.com", "Premier / First", "body one: 111111");
  svc().send_mail("reader@example.com", "Second / Deuxième", "body two: 222222");
  auto log = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(log.find("mail queued to reader@example.com: Premier / First"), std::string::npos)
      << log;
  EXPECT_NE(log.find("mail queued to reader@example.com: Second / Deuxième"), std::string::npos)
      << log;
  EXPECT_EQ(log.find("111111"), std::string::npos);
  EXPECT_EQ(log.find("body two"), std::string::npos);

  // The lookup ignores case and returns the newer of the two mails.
  auto last = svc().last_mail_to("READER@example.com");
  ASSERT_TRUE(last);
  EXPECT_EQ(last->first, "Second / Deuxième");
  EXPECT_EQ(last->second, "body two: 222222");
  EXPECT_FALSE(svc().last_mail_to("nobody@example.com"));
}

class smtp_test : public identity_test {
 protected:
  // SetUp calls this after the fixture's members exist, so smtp_ is already listening on its port.
  settings make_settings() override {
    auto s = identity_test::make_settings();
    s.smtp.url = "smtp://127.0.0.1:" + std::to_string(smtp_.port());
    s.smtp.from = "Tankora <no-reply@tankora.test>";
    s.smtp.username = username_;
    s.smtp.password = password_;
    return s;
  }
  // Waits until the mail to `to` was handled; returns its sent_at and error columns.
  std::pair<std::optional<std::string>, std::optional<std::string>> wait_for(
      const std::string& to) {
    // Polls up to 200 times 50 ms, about 10 s, for the worker to record sent_at or error.
    for (int i = 0; i < 200; ++i) {
      std::optional<std::string> sent;
      std::optional<std::string> error;
      db().read([&](storage::session& s) {
        auto r = s.query_one("SELECT sent_at, error FROM mail_outbox WHERE recipient = ?", {to});
        if (r) {
          sent = r->optional_text("sent_at");
          error = r->optional_text("error");
        }
      });
      if (sent || error) return {sent, error};
      std::this_thread::sleep_for(50ms);
    }
    // Both are nullopt when neither column was set in time.
    return {};
  }

  fake_smtp smtp_;
  std::string username_;
  std::string password_;
};

TEST_P(smtp_test, a_mail_goes_out_and_its_body_leaves_the_outbox) {
  svc().send_mail("dest@example.com", "Votre code de vérification",
                  "Bonjour,\nCode : 424242\n.\nFin");
  auto [sent, error] = wait_for("dest@example.com");
  ASSERT_TRUE(sent) << error.value_or("no answer");
  auto dialogue = smtp_.dialogue();
  EXPECT_NE(dialogue.find("MAIL FROM:<no-reply@tankora.test>"), std::string::npos) << dialogue;
  EXPECT_NE(dialogue.find("RCPT TO:<dest@example.com>"), std::string::npos) << dialogue;
  // The subject contains a non-ASCII character, so it must reach the server as a UTF-8 base64
  // encoded word.
  EXPECT_NE(dialogue.find("Subject: =?UTF-8?B?"), std::string::npos) << "non-ASCII subject encoded";
  auto body_start = dialogue.find("\r\n\r\n");
  auto body_end = dialogue.find("\r\n.\r\n");
  ASSERT_NE(body_start, std::string::npos);
  // The decoded body has every newline as CRLF plus a final CRLF. The lone "." line survives
  // because it travels inside the base64 text.
  EXPECT_EQ(decode_base64_lines(dialogue.substr(body_start + 4, body_end - body_start - 4)),
            "Bonjour,\r\nCode : 424242\r\n.\r\nFin\r\n");
  auto last = svc().last_mail_to("dest@example.com");
  ASSERT_TRUE(last);
  EXPECT_EQ(last->first, "Votre code de vérification");
  EXPECT_EQ(last->second, "") << "delivered: the code is no longer kept";
}

class smtp_credentials_test : public smtp_test {
 protected:
  // Credentials are set in the constructor, before SetUp calls make_settings.
  smtp_credentials_test() {
    username_ = "mailer";
    password_ = "smtp-secret-password";
  }
};

// The fake server offers no STARTTLS. With credentials configured, delivery must fail before AUTH
// or MAIL FROM, and the password must appear in neither the stored error nor the log.
TEST_P(smtp_credentials_test, credentials_never_travel_without_tls) {
  ::testing::internal::CaptureStderr();
  svc().send_mail("dest@example.com", "Subject", "Body");
  auto [sent, error] = wait_for("dest@example.com");
  auto log = ::testing::internal::GetCapturedStderr();
  EXPECT_FALSE(sent);
  ASSERT_TRUE(error);
  EXPECT_EQ(smtp_.dialogue().find("AUTH"), std::string::npos) << smtp_.dialogue();
  EXPECT_EQ(smtp_.dialogue().find("MAIL FROM"), std::string::npos);
  EXPECT_EQ(error->find("smtp-secret-password"), std::string::npos);
  EXPECT_EQ(log.find("smtp-secret-password"), std::string::npos);
  // A failed delivery leaves the body in the outbox.
  EXPECT_EQ(svc().last_mail_to("dest@example.com")->second, "Body") << "kept for a later attempt";
}

INSTANTIATE_TEST_SUITE_P(backends, outbox_test,
                         ::testing::ValuesIn(storage::testing::all_backends()),
                         storage::testing::param_name);
INSTANTIATE_TEST_SUITE_P(backends, smtp_test, ::testing::ValuesIn(storage::testing::all_backends()),
                         storage::testing::param_name);
// This suite runs on the sqlite backend only.
INSTANTIATE_TEST_SUITE_P(backends, smtp_credentials_test,
                         ::testing::Values(storage::backend::sqlite), storage::testing::param_name);

}  // namespace
}  // namespace tankora::identity::testing

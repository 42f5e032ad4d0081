#pragma once
// Our identity service: accounts, e-mail codes, sessions, bearer tokens,
// invitations and password-reset links, behind the small HTTP API documented in
// server/IDENTITY_API.md. Independent of the HTTP library: the HTTP layer hands
// over a parsed request and writes back the response.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tankora::storage {
class database;
}

namespace tankora::identity {

struct provider_settings {
  std::string client_id;      // empty: the provider is not configured
  std::string client_secret;  // Apple: the client-secret JWT signed with the team's key
  // The provider's addresses; empty means the provider's published ones.
  std::string authorization_endpoint;
  std::string token_endpoint;
};

struct smtp_settings {
  std::string url;  // "smtp://host:587" or "smtps://host:465"; empty: outbox and log only
  std::string username;
  std::string password;
  std::string from;  // "Tankora <no-reply@example.com>"
};

struct settings {
  std::string public_origin;  // the pages' origin, "http://127.0.0.1:8080"
  smtp_settings smtp;
  provider_settings google;
  provider_settings apple;
};

struct http_request {
  std::string method;  // "GET", "POST", ...
  std::string path;    // "/auth/v1/sign-ins" (no query)
  std::string query;   // raw query string without "?"
  std::string body;
  std::string cookie;  // the Cookie header
  std::string content_type;
  std::string origin;  // the Origin header, if any
  std::string remote_address;
};

struct http_response {
  int status = 200;
  std::string content_type = "application/json";
  std::string body;
  std::vector<std::string> set_cookies;                      // each a Set-Cookie value
  std::vector<std::pair<std::string, std::string>> headers;  // e.g. Location
};

struct new_account {
  std::string email;
  std::optional<std::string> password;  // nullopt: no password yet (invited)
  std::optional<std::string> first_name;
  std::optional<std::string> last_name;
};

class service {
 public:
  service(storage::database& db, settings config);
  ~service();
  service(const service&) = delete;
  service& operator=(const service&) = delete;

  // Whether `path` belongs to the identity service ("/auth/...").
  static bool handles(std::string_view path);
  // Answers one request of the identity API. Never throws.
  http_response handle(const http_request& request);

  // The account id behind a bearer token that is valid now, if any.
  std::optional<std::string> user_for_token(std::string_view token);

  // For the operations service and the demo seed. Each throws std::invalid_argument
  // with a readable message for bad input (e.g. an e-mail already in use).
  std::string create_account(const new_account& account);  // returns the account id
  std::optional<std::string> find_account_by_email(std::string_view email);
  // A link to the hosted page where the invitee sets a password and gets a session.
  // `invitation_id` is the operations service's own invitation record.
  std::string create_invitation_link(std::string_view invitation_id, std::string_view email);
  // A one-time link to the hosted page where the account holder sets a new password.
  std::string create_password_reset_link(std::string_view user_id);
  // Queues a mail (outbox table, log line without the body; SMTP when configured).
  void send_mail(std::string_view to, std::string_view subject, std::string_view text);
  // The subject and body of the last mail queued to `email`, for developers and tests.
  // The body is empty once the mail went out through SMTP.
  std::optional<std::pair<std::string, std::string>> last_mail_to(std::string_view email);

  // Called once an invitee has an account and a session: with the `invitation_id`
  // given to create_invitation_link and the account id. Runs on the request's
  // thread after the account is committed; if it throws, the ticket becomes usable
  // again, the new session ends and the invitee sees an error page. Set it before
  // serving requests.
  void on_invitation_accepted(
      std::function<void(std::string invitation_id, std::string user_id)> callback);

 private:
  struct impl;
  std::unique_ptr<impl> impl_;
};

}  // namespace tankora::identity

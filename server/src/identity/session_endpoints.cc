// GET /client, POST /tokens, /sign-ins, /sessions/{id}/activate, /sign-out.
#include <boost/json/object.hpp>

#include "identity/accounts.h"
#include "identity/api_error.h"
#include "identity/cookies.h"
#include "identity/email_address.h"
#include "identity/endpoints.h"
#include "identity/json_body.h"
#include "identity/passwords.h"
#include "util/time.h"

namespace tankora::identity {
namespace {

// The session tests show how these rules apply. Ten sign-in attempts per normalized address and
// thirty per remote address are allowed in a 15-minute window. Refused attempts count as well, so
// after ten wrong passwords even the right one gets 429.
constexpr rate_rule sign_ins_per_address{10, std::chrono::minutes(15)};
constexpr rate_rule sign_ins_per_remote{30, std::chrono::minutes(15)};

}  // namespace

// Reads the session and its account in one read. The answer is {"session":null} when there is no
// cookie, when the cookie names no live session, or when that session's account is not found.
http_response get_client(const context& ctx, const http_request& request) {
  auto cookie = find_cookie(request.cookie, session_cookie_name);
  std::optional<active_session> session;
  std::optional<account_record> account;
  if (cookie) {
    ctx.db.read([&](storage::session& s) {
      session = find_session(s, *cookie);
      if (session) account = find_account(s, session->account_id);
    });
  }
  // A session whose account lookup comes back empty is answered exactly like a missing session,
  // including clearing the cookie.
  if (!session || !account) {
    auto response = json_response(boost::json::object{{"session", nullptr}});
    // A cookie naming no active session only costs lookups on every visit.
    if (cookie) response.set_cookies.push_back(cleared_session_cookie(ctx.secure_cookies));
    return response;
  }
  return json_response(boost::json::object{
      {"session", boost::json::object{{"id", session->id}, {"user", user_json(*account)}}}});
}

// Finds the cookie's session, touches it and issues a token, all in one transaction. Per the
// tests, the touch is what moves the 30-day expiry to 30 days after this call.
http_response post_tokens(const context& ctx, const http_request& request) {
  read_json_body(request);
  auto cookie = find_cookie(request.cookie, session_cookie_name);
  std::optional<issued_token> token;
  if (cookie) {
    ctx.db.transact([&](storage::session& s) {
      // Cleared at the start of each run of the body, so a token left by an earlier run cannot
      // survive a run that no longer finds the session.
      token.reset();
      auto session = find_session(s, *cookie);
      if (!session) return false;
      touch_session(s, session->id);
      token = issue_token(s, session->id);
      return true;
    });
  }
  // A missing cookie and an unknown session both end here. The code stays session_not_found but
  // the status is set to 401, while activation answers the same code with 404.
  if (!token) {
    auto e = api_error::session_not_found();
    e.status = 401;
    throw e;
  }
  auto response = json_response(boost::json::object{
      {"jwt", token->token}, {"expiresAt", util::format_instant(token->expires_at)}});
  // Sent again so that the browser's copy slides along with the session.
  response.set_cookies.push_back(session_cookie(*cookie, ctx.secure_cookies));
  return response;
}

http_response post_sign_in(const context& ctx, const http_request& request) {
  auto body = read_json_body(request);
  auto identifier = required_text(body, "identifier");
  auto password = required_secret(body, "password");
  auto email = normalize_email(identifier);
  // An identifier that is not a usable address is refused before either rate counter is touched.
  if (!email) throw api_error::param_invalid("identifier");

  // With no remote address only the per-address limit applies.
  if (!request.remote_address.empty()) {
    enforce_rate(ctx, "sign-in:remote:" + request.remote_address, sign_ins_per_remote);
  }
  // Counted before the password is checked, so every attempt uses up allowance, whether it is
  // right or wrong.
  enforce_rate(ctx, "sign-in:address:" + *email, sign_ins_per_address);

  std::optional<account_record> account;
  ctx.db.read([&](storage::session& s) { account = find_account_by_email(s, *email); });
  // Verified even without an account, so that timing does not tell which addresses exist.
  bool match = verify_password(password, account ? account->password_hash : std::nullopt);
  // Unknown address, account without a password and wrong password all raise the same error, so
  // the answers cannot be told apart.
  if (!account || !match) throw api_error::sign_in_refused();

  started_session session;
  ctx.db.transact([&](storage::session& s) {
    session = start_session(s, account->id);
    return true;
  });
  auto response =
      json_response(boost::json::object{{"status", "complete"}, {"createdSessionId", session.id}});
  response.set_cookies.push_back(session_cookie(session.cookie_value, ctx.secure_cookies));
  return response;
}

// Writes nothing. It only confirms that the id in the path is the cookie's own session, and
// another browser's session id fails exactly like no session.
http_response post_activate(const context& ctx, const http_request& request,
                            std::string_view session_id) {
  read_json_body(request);
  auto session = session_of(ctx, request);
  if (!session || session->id != session_id) throw api_error::session_not_found();
  return json_response(boost::json::object{{"id", session->id}});
}

// Ends the cookie's session if there is one, and clears the cookie in every case. This makes a
// repeated sign-out, or one without a cookie, still answer 200.
http_response post_sign_out(const context& ctx, const http_request& request) {
  read_json_body(request);
  if (auto session = session_of(ctx, request)) {
    ctx.db.transact([&](storage::session& s) {
      end_session(s, session->id);
      return true;
    });
  }
  auto response = json_response(boost::json::object{});
  response.set_cookies.push_back(cleared_session_cookie(ctx.secure_cookies));
  return response;
}

}  // namespace tankora::identity

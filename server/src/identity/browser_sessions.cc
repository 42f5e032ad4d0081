/*
 * Stores browser sessions and the bearer tokens minted from them, keyed by SHA-256 digests, so the
 * raw cookie value and token exist only in the values returned to the caller. start_session
 * creates the row and hands back the cookie secret. find_session and account_for_token hash what
 * the client presents and look for a matching live row, and touch_session slides the expiry
 * forward. The two end functions stamp ended_at and delete the affected tokens; every call runs
 * inside whatever read or transaction the caller's storage::session belongs to.
 */
#include "identity/browser_sessions.h"

#include "util/ids.h"
#include "util/secrets.h"

namespace tankora::identity {
namespace {

// Current time in the stored text form, compared in SQL against the created_at and expires_at
// columns.
std::string now_text() { return util::format_instant(util::now()); }

}  // namespace

started_session start_session(storage::session& db, std::string_view account_id) {
  // The returned cookie_value is the only copy of the secret; the row keeps just its digest, so a
  // lost value cannot be recovered.
  started_session s{util::new_id(), util::random_token(32)};
  auto now = util::now();
  db.execute(
      "INSERT INTO auth_session (id, cookie_digest, account_id, created_at, last_used_at, "
      "expires_at) VALUES (?, ?, ?, ?, ?, ?)",
      {s.id, util::sha256_hex(s.cookie_value), std::string(account_id), util::format_instant(now),
       util::format_instant(now), util::format_instant(now + session_lifetime)});
  return s;
}

std::optional<active_session> find_session(storage::session& db, std::string_view cookie_value) {
  // A match needs the digest, no ended_at and an expiry after now, so an ended or expired session
  // reads as absent, just like an unknown cookie.
  auto r = db.query_one(
      "SELECT id, account_id FROM auth_session WHERE cookie_digest = ? AND ended_at IS NULL "
      "AND expires_at > ?",
      {util::sha256_hex(cookie_value), now_text()});
  if (!r) return std::nullopt;
  return active_session{r->text("id"), r->text("account_id")};
}

void touch_session(storage::session& db, std::string_view session_id) {
  auto now = util::now();
  db.execute("UPDATE auth_session SET last_used_at = ?, expires_at = ? WHERE id = ?",
             {util::format_instant(now), util::format_instant(now + session_lifetime),
              std::string(session_id)});
}

void end_session(storage::session& db, std::string_view session_id) {
  // Tokens go first, so account_for_token stops answering for this session; the session row itself
  // is kept and only stamped.
  db.execute("DELETE FROM bearer_token WHERE session_id = ?", {std::string(session_id)});
  // The ended_at IS NULL condition keeps the first end time when a session is ended twice.
  db.execute("UPDATE auth_session SET ended_at = ? WHERE id = ? AND ended_at IS NULL",
             {now_text(), std::string(session_id)});
}

void end_other_sessions(storage::session& db, std::string_view account_id,
                        std::string_view keep_session_id) {
  // With an empty keep_session_id the test id <> '' holds for every non-empty id, so all of the
  // account's sessions and tokens end.
  db.execute(
      "DELETE FROM bearer_token WHERE session_id IN "
      "(SELECT id FROM auth_session WHERE account_id = ? AND id <> ?)",
      {std::string(account_id), std::string(keep_session_id)});
  db.execute(
      "UPDATE auth_session SET ended_at = ? WHERE account_id = ? AND id <> ? AND ended_at IS NULL",
      {now_text(), std::string(account_id), std::string(keep_session_id)});
}

issued_token issue_token(storage::session& db, std::string_view session_id) {
  auto now = util::now();
  // Only this session's expired tokens are pruned, which keeps rows from piling up as 60-second
  // tokens are reissued.
  db.execute("DELETE FROM bearer_token WHERE session_id = ? AND expires_at <= ?",
             {std::string(session_id), util::format_instant(now)});
  issued_token t{util::random_token(32), now + token_lifetime};
  db.execute(
      "INSERT INTO bearer_token (digest, session_id, expires_at) VALUES (?, ?, ?)",
      {util::sha256_hex(t.token), std::string(session_id), util::format_instant(t.expires_at)});
  return t;
}

std::optional<std::string> account_for_token(storage::session& db, std::string_view token) {
  // One lookup by the token's primary key; the join only reads the session row
  // by its primary key, so ending a session takes effect at once.
  auto now = now_text();
  // The token's expiry and its session's expiry are both checked against the same now.
  auto r = db.query_one(
      "SELECT s.account_id FROM bearer_token t JOIN auth_session s ON s.id = t.session_id "
      "WHERE t.digest = ? AND t.expires_at > ? AND s.ended_at IS NULL AND s.expires_at > ?",
      {util::sha256_hex(token), now, now});
  if (!r) return std::nullopt;
  return r->text("account_id");
}

}  // namespace tankora::identity

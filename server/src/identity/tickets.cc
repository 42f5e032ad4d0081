/*
 * Issues, looks up and consumes single-use tickets in the auth_ticket table, keyed by the SHA-256
 * hex digest of the ticket text. issue_ticket stores the digest with the kind, email, optional
 * links and expiry, and returns the text. find_ticket hashes the presented text and matches only
 * unused, unexpired rows of the same kind. use_ticket stamps used_at, and reopen_ticket clears it
 * again when the work that followed could not be completed.
 */
#include "identity/tickets.h"

#include "util/secrets.h"
#include "util/time.h"

namespace tankora::identity {
namespace {

std::string_view kind_name(ticket_kind kind) {
  return kind == ticket_kind::invitation ? "invitation" : "password_reset";
}

}  // namespace

std::string issue_ticket(storage::session& db, ticket_kind kind, std::string_view email,
                         const std::optional<std::string>& account_id,
                         const std::optional<std::string>& invitation_id) {
  auto text = util::random_token(32);
  auto now = util::now();
  // Invitations and password resets get different lifetimes, taken from the header constants and
  // converted to milliseconds before being added to now.
  auto expires =
      kind == ticket_kind::invitation
          ? now + std::chrono::duration_cast<std::chrono::milliseconds>(invitation_lifetime)
          : now + std::chrono::duration_cast<std::chrono::milliseconds>(password_reset_lifetime);
  db.execute(
      "INSERT INTO auth_ticket (digest, kind, email, account_id, invitation_id, created_at, "
      "expires_at) VALUES (?, ?, ?, ?, ?, ?, ?)",
      {util::sha256_hex(text), std::string(kind_name(kind)), std::string(email),
       storage::nullable(account_id), storage::nullable(invitation_id), util::format_instant(now),
       util::format_instant(expires)});
  // The plain text exists only in this return value; the table keeps just its digest, so a lost
  // text cannot be recovered from storage.
  return text;
}

std::optional<ticket_record> find_ticket(storage::session& db, ticket_kind kind,
                                         std::string_view text) {
  // An empty text is refused before hashing, so it never matches a row.
  if (text.empty()) return std::nullopt;
  auto r = db.query_one(
      "SELECT digest, email, account_id, invitation_id FROM auth_ticket "
      "WHERE digest = ? AND kind = ? AND used_at IS NULL AND expires_at > ?",
      {util::sha256_hex(text), std::string(kind_name(kind)), util::format_instant(util::now())});
  if (!r) return std::nullopt;
  return ticket_record{r->text("digest"), kind, r->text("email"), r->optional_text("account_id"),
                       r->optional_text("invitation_id")};
}

bool use_ticket(storage::session& db, const ticket_record& ticket) {
  // The "used_at IS NULL" guard lets only the first of two concurrent callers update the row. The
  // other call affects 0 rows and returns false.
  return db.execute("UPDATE auth_ticket SET used_at = ? WHERE digest = ? AND used_at IS NULL",
                    {util::format_instant(util::now()), ticket.digest}) == 1;
}

void reopen_ticket(storage::session& db, const ticket_record& ticket) {
  // There is no used_at guard here: the mark is cleared whatever its current state.
  db.execute("UPDATE auth_ticket SET used_at = NULL WHERE digest = ?", {ticket.digest});
}

}  // namespace tankora::identity

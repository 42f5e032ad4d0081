// POST /sign-ups, /sign-ups/{id}/prepare-verification, /sign-ups/{id}/attempt-verification.
// The account is created only once the address has proven to receive mail; until
// then the sign-up holds the password's Argon2id hash and the code's digest.
#include <boost/json/array.hpp>
#include <boost/json/object.hpp>

#include "identity/accounts.h"
#include "identity/api_error.h"
#include "identity/cookies.h"
#include "identity/email_address.h"
#include "identity/endpoints.h"
#include "identity/json_body.h"
#include "identity/mailer.h"
#include "identity/passwords.h"
#include "util/ids.h"
#include "util/secrets.h"
#include "util/time.h"

namespace tankora::identity {
namespace {

// A sign-up row lives 24 hours from creation and each code lives 10 minutes. A code allows five
// guesses, and each sign-up may request five codes per hour.
constexpr std::chrono::hours sign_up_lifetime{24};
constexpr std::chrono::minutes code_lifetime{10};
constexpr int code_attempts = 5;
constexpr rate_rule codes_per_sign_up{5, std::chrono::hours(1)};

// The code's digest is bound to its sign-up, so equal codes of two sign-ups
// never share a digest.
std::string code_digest(std::string_view sign_up_id, std::string_view code) {
  // For example, sign-up id "abc" with code "123456" is hashed as "abc:123456".
  std::string salted(sign_up_id);
  salted += ':';
  salted += code;
  return util::sha256_hex(salted);
}

// A snapshot of one sign-up row. code_digest and code_expires_at stay empty until a code has been
// prepared.
struct sign_up_record {
  std::string id;
  std::string email;
  std::string password_hash;
  std::optional<std::string> first_name;
  std::optional<std::string> last_name;
  std::optional<std::string> code_digest;
  std::optional<util::instant> code_expires_at;
  std::int64_t attempts_left = 0;
};

// The sign-up when it is neither finished nor expired; else throws sign_up_not_found.
sign_up_record open_sign_up(storage::session& s, std::string_view id) {
  // Finished and expired rows are filtered out here, so a completed sign-up looks the same as an
  // unknown id.
  auto r = s.query_one(
      "SELECT id, email, password_hash, first_name, last_name, code_digest, code_expires_at, "
      "code_attempts_left FROM sign_up WHERE id = ? AND completed_at IS NULL AND expires_at > ?",
      {std::string(id), util::format_instant(util::now())});
  if (!r) throw api_error::sign_up_not_found();
  sign_up_record rec{r->text("id"),
                     r->text("email"),
                     r->text("password_hash"),
                     r->optional_text("first_name"),
                     r->optional_text("last_name"),
                     r->optional_text("code_digest"),
                     std::nullopt,
                     r->integer("code_attempts_left")};
  if (auto expires = r->optional_text("code_expires_at")) {
    rec.code_expires_at = util::parse_instant(*expires);
  }
  return rec;
}

// The text says 10 minutes in both languages, written by hand rather than taken from
// code_lifetime.
std::string code_mail_body(std::string_view code) {
  std::string body;
  body += "Bonjour,\n\n";
  body += "Votre code de vérification Tankora est : ";
  body += code;
  body +=
      "\nIl est valable 10 minutes. Si vous n'avez pas demandé ce code, ignorez ce message.\n\n";
  body += "---\n\n";
  body += "Hello,\n\n";
  body += "Your Tankora verification code is: ";
  body += code;
  body +=
      "\nIt is valid for 10 minutes. If you did not ask for this code, you can ignore this "
      "message.\n";
  return body;
}

}  // namespace

// Validates the input, refuses an address that already has an account, and stores the password
// hash in a new sign-up row. No account is created and no mail is sent at this step.
http_response post_sign_up(const context& ctx, const http_request& request) {
  auto body = read_json_body(request);
  auto address = required_text(body, "emailAddress");
  auto password = required_secret(body, "password");
  auto first_name = optional_text(body, "firstName", max_name_length);
  auto last_name = optional_text(body, "lastName", max_name_length);
  auto email = normalize_email(address);
  if (!email) throw api_error::param_invalid("emailAddress");
  // Any password problem other than too_short is reported as password_too_long.
  if (auto problem = check_password(password)) {
    throw *problem == password_problem::too_short ? api_error::password_too_short()
                                                  : api_error::password_too_long();
  }
  // Only existing accounts are checked, so two open sign-ups for one address can coexist. The
  // tests show that the later verification is then refused with form_identifier_exists.
  bool taken = false;
  ctx.db.read([&](storage::session& s) { taken = find_account_by_email(s, *email).has_value(); });
  if (taken) throw api_error::identifier_exists();

  auto hash = hash_password(password);
  auto id = util::new_id();
  auto now = util::now();
  ctx.db.transact([&](storage::session& s) {
    s.execute(
        "INSERT INTO sign_up (id, email, password_hash, first_name, last_name, created_at, "
        "expires_at) VALUES (?, ?, ?, ?, ?, ?, ?)",
        {id, *email, hash, storage::nullable(first_name), storage::nullable(last_name),
         util::format_instant(now), util::format_instant(now + sign_up_lifetime)});
    return true;
  });
  return json_response(
      boost::json::object{{"id", id},
                          {"status", "missing_requirements"},
                          {"unverifiedFields", boost::json::array{"email_address"}}});
}

// Mails a new six-digit code for an open sign-up. The code replaces any earlier one and resets
// both the guess count and the expiry.
http_response post_prepare_verification(const context& ctx, const http_request& request,
                                        std::string_view sign_up_id) {
  auto body = read_json_body(request);
  auto strategy = required_text(body, "strategy");
  if (strategy != "email_code") throw api_error::param_invalid("strategy");

  std::string email;
  // The sign-up is looked up first, so an unknown or finished id throws sign_up_not_found without
  // using up the code allowance.
  ctx.db.read([&](storage::session& s) { email = open_sign_up(s, sign_up_id).email; });
  enforce_rate(ctx, "sign-up-code:" + std::string(sign_up_id), codes_per_sign_up);

  auto code = util::random_digits(6);
  ctx.db.transact([&](storage::session& s) {
    // Opened again inside the transaction, so a sign-up that was finished or expired in the
    // meantime throws instead of being updated.
    auto rec = open_sign_up(s, sign_up_id);
    s.execute(
        "UPDATE sign_up SET code_digest = ?, code_expires_at = ?, code_attempts_left = ? "
        "WHERE id = ?",
        {code_digest(rec.id, code), util::format_instant(util::now() + code_lifetime),
         std::int64_t{code_attempts}, rec.id});
    return true;
  });
  // Sent only after the transaction has returned. Only the digest is stored, so the plain code
  // exists only in this mail.
  ctx.mail.send(email, "Votre code de vérification Tankora / Your Tankora verification code",
                code_mail_body(code));
  return json_response(
      boost::json::object{{"id", std::string(sign_up_id)}, {"status", "missing_requirements"}});
}

// Checks a guess against the stored digest. It either counts a wrong guess or, for the right code,
// creates the account, marks the sign-up complete and starts a session.
http_response post_attempt_verification(const context& ctx, const http_request& request,
                                        std::string_view sign_up_id) {
  auto body = read_json_body(request);
  auto code = required_text(body, "code");

  // The attempt is counted and the account created in one transaction, so that
  // concurrent guesses cannot exceed the allowance and one code makes one account.
  std::optional<api_error> refusal;
  started_session session;
  ctx.db.transact([&](storage::session& s) {
    // Cleared on each run of the body, like the token in post_tokens.
    refusal.reset();
    // Takes the row's lock before reading it: under PostgreSQL's READ COMMITTED a
    // concurrent attempt waits here and then reads the count this one leaves.
    s.execute("UPDATE sign_up SET code_attempts_left = code_attempts_left WHERE id = ?",
              {std::string(sign_up_id)});
    auto rec = open_sign_up(s, sign_up_id);
    // With no code prepared or no guesses left, even the right code gets verification_failed.
    if (!rec.code_digest || rec.attempts_left <= 0) {
      refusal = api_error::verification_failed();
      // The refusal is stored and thrown only after transact returns true, so a decremented count
      // written on this path is committed.
      return true;
    }
    // Expiry is checked before the code is compared, so a guess at an expired code does not use up
    // an attempt.
    if (!rec.code_expires_at || *rec.code_expires_at <= util::now()) {
      refusal = api_error::verification_expired();
      return true;
    }
    // Traced for a fresh code: from 5 left, a wrong code stores 4 and gives code_incorrect(4). At
    // 1 left, a wrong code stores 0 and gives verification_failed.
    if (!util::equal_constant_time(code_digest(rec.id, code), *rec.code_digest)) {
      auto left = rec.attempts_left - 1;
      s.execute("UPDATE sign_up SET code_attempts_left = ? WHERE id = ?", {left, rec.id});
      refusal = left > 0 ? api_error::code_incorrect(static_cast<int>(left))
                         : api_error::verification_failed();
      return true;
    }
    // The tests show that this refuses an address that was taken by another sign-up since this one
    // was created.
    auto account_id =
        insert_account(s, rec.email, rec.password_hash, rec.first_name, rec.last_name);
    // Setting completed_at makes open_sign_up reject this id from now on, so a second attempt with
    // the same code answers sign_up_not_found.
    s.execute(
        "UPDATE sign_up SET completed_at = ?, code_digest = NULL, code_attempts_left = 0 "
        "WHERE id = ?",
        {util::format_instant(util::now()), rec.id});
    session = start_session(s, account_id);
    return true;
  });
  if (refusal) throw *refusal;
  auto response =
      json_response(boost::json::object{{"status", "complete"}, {"createdSessionId", session.id}});
  response.set_cookies.push_back(session_cookie(session.cookie_value, ctx.secure_cookies));
  return response;
}

}  // namespace tankora::identity

/*
 * Reads and writes the account table on a session the caller supplies. Both lookups select the
 * same column list and map the row through from_row. insert_account checks the email before
 * inserting and turns a unique-constraint failure into the same identifier_exists error. user_json
 * shapes a record for the browser, turning absent names into JSON null and deriving a full name.
 */
#include "identity/accounts.h"

#include "identity/api_error.h"
#include "util/ids.h"
#include "util/time.h"

namespace tankora::identity {
namespace {

// One column list serves both SELECTs, so from_row's column names always match what was fetched.
constexpr std::string_view columns = "id, email, password_hash, first_name, last_name";

// id and email are read as required text; the hash and both names are optional.
account_record from_row(const storage::row& r) {
  return {r.text("id"), r.text("email"), r.optional_text("password_hash"),
          r.optional_text("first_name"), r.optional_text("last_name")};
}

// An empty optional becomes JSON null rather than an empty string.
boost::json::value nullable(const std::optional<std::string>& v) {
  if (!v) return nullptr;
  return boost::json::string(*v);
}

}  // namespace

std::optional<account_record> find_account(storage::session& db, std::string_view id) {
  auto r = db.query_one("SELECT " + std::string(columns) + " FROM account WHERE id = ?",
                        {std::string(id)});
  if (!r) return std::nullopt;
  return from_row(*r);
}

std::optional<account_record> find_account_by_email(storage::session& db, std::string_view email) {
  auto r = db.query_one("SELECT " + std::string(columns) + " FROM account WHERE email = ?",
                        {std::string(email)});
  if (!r) return std::nullopt;
  return from_row(*r);
}

std::string insert_account(storage::session& db, const std::string& email,
                           const std::optional<std::string>& password_hash,
                           const std::optional<std::string>& first_name,
                           const std::optional<std::string>& last_name) {
  // Checked first: on PostgreSQL a failed INSERT spoils the whole transaction.
  if (find_account_by_email(db, email)) throw api_error::identifier_exists();
  auto id = util::new_id();
  // created_at and updated_at get the same instant on insert.
  auto now = util::format_instant(util::now());
  try {
    db.execute(
        "INSERT INTO account (id, email, password_hash, first_name, last_name, created_at, "
        "updated_at) VALUES (?, ?, ?, ?, ?, ?, ?)",
        {id, email, storage::nullable(password_hash), storage::nullable(first_name),
         storage::nullable(last_name), now, now});
  } catch (const storage::error& e) {
    // Only a unique violation is translated; any other storage failure propagates unchanged.
    if (e.kind() == storage::failure::unique_violation) throw api_error::identifier_exists();
    throw;
  }
  return id;
}

void set_password_hash(storage::session& db, std::string_view account_id, const std::string& hash) {
  // updated_at is refreshed together with the hash.
  db.execute("UPDATE account SET password_hash = ?, updated_at = ? WHERE id = ?",
             {hash, util::format_instant(util::now()), std::string(account_id)});
}

// Both names "A" and "B" give the full name "A B"; a single name is used alone; with neither,
// fullName is null.
boost::json::object user_json(const account_record& account) {
  std::optional<std::string> full_name;
  if (account.first_name && account.last_name) {
    full_name = *account.first_name + " " + *account.last_name;
  } else if (account.first_name) {
    full_name = account.first_name;
  } else if (account.last_name) {
    full_name = account.last_name;
  }
  return {{"id", account.id},
          {"email", account.email},
          {"firstName", nullable(account.first_name)},
          {"lastName", nullable(account.last_name)},
          {"fullName", nullable(full_name)}};
}

}  // namespace tankora::identity

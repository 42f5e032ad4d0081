#pragma once
// The account table: people who can sign in. Every function runs on the caller's
// connection so that it can share the caller's transaction.
#include <boost/json/object.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "storage/database.h"

namespace tankora::identity {

inline constexpr std::size_t max_name_length = 100;  // characters

struct account_record {
  std::string id;
  std::string email;
  std::optional<std::string> password_hash;
  std::optional<std::string> first_name;
  std::optional<std::string> last_name;
};

std::optional<account_record> find_account(storage::session& db, std::string_view id);
// `email` must be normalized (normalize_email).
std::optional<account_record> find_account_by_email(storage::session& db, std::string_view email);

// Inserts a new account and returns its id; `email` must be normalized. Throws
// api_error::identifier_exists when the address is in use (also when a
// concurrent insert wins the race).
std::string insert_account(storage::session& db, const std::string& email,
                           const std::optional<std::string>& password_hash,
                           const std::optional<std::string>& first_name,
                           const std::optional<std::string>& last_name);

void set_password_hash(storage::session& db, std::string_view account_id, const std::string& hash);

// {"id","email","firstName","lastName","fullName"} as the browser library reads it.
boost::json::object user_json(const account_record& account);

}  // namespace tankora::identity

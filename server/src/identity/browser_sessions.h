#pragma once
// Browser sessions (behind the session cookie) and the short-lived bearer tokens
// issued from them. Only SHA-256 digests of cookie values and tokens are stored.
// Every function runs on the caller's connection.
#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "storage/database.h"
#include "util/time.h"

namespace tankora::identity {

inline constexpr std::chrono::days session_lifetime{30};  // from the last use
inline constexpr std::chrono::seconds token_lifetime{60};

struct started_session {
  std::string id;
  std::string cookie_value;  // the secret for the browser; stored only as a digest
};

struct active_session {
  std::string id;
  std::string account_id;
};

struct issued_token {
  std::string token;  // stored only as a digest
  util::instant expires_at;
};

started_session start_session(storage::session& db, std::string_view account_id);

// The session behind a cookie value, when it has neither ended nor expired.
std::optional<active_session> find_session(storage::session& db, std::string_view cookie_value);

// Extends the session's lifetime from now.
void touch_session(storage::session& db, std::string_view session_id);

// Ends one session and its tokens.
void end_session(storage::session& db, std::string_view session_id);

// Ends every session of an account but `keep_session_id` (may be empty), and their tokens.
void end_other_sessions(storage::session& db, std::string_view account_id,
                        std::string_view keep_session_id);

// A new bearer token for the session; drops the session's expired tokens.
issued_token issue_token(storage::session& db, std::string_view session_id);

// The account behind a token that is valid now (its session still active too).
std::optional<std::string> account_for_token(storage::session& db, std::string_view token);

}  // namespace tankora::identity

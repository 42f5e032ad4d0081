/*
 * Request helpers shared by the identity endpoints. They read the session cookie into an active
 * session, turn a rate-limit hit into a too_many_requests refusal, and refuse requests from
 * another origin.
 */
#include "identity/context.h"

#include "identity/api_error.h"
#include "identity/cookies.h"
#include "identity/text.h"

namespace tankora::identity {

std::optional<active_session> session_of(const context& ctx, const http_request& request) {
  auto cookie = find_cookie(request.cookie, session_cookie_name);
  // No cookie means no session, and the database is never read.
  if (!cookie) return std::nullopt;
  std::optional<active_session> found;
  ctx.db.read([&](storage::session& s) { found = find_session(s, *cookie); });
  return found;
}

void enforce_rate(const context& ctx, const std::string& bucket, rate_rule rule) {
  // count_hit yields a wait time only when the bucket is over its rule; that wait time goes into
  // the refusal.
  if (auto retry_after = count_hit(ctx.db, bucket, rule)) {
    throw api_error::too_many_requests(*retry_after);
  }
}

}  // namespace tankora::identity

namespace tankora::identity {

void check_origin(const context& ctx, const http_request& request) {
  if (request.origin.empty()) return;
  std::string_view expected = ctx.config.public_origin;
  while (!expected.empty() && expected.back() == '/') expected.remove_suffix(1);
  if (ascii_lower(trim(request.origin)) != ascii_lower(expected)) {
    throw api_error::origin_mismatch();
  }
}

}  // namespace tankora::identity

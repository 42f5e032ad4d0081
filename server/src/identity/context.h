#pragma once
// What the identity endpoints share: the database, the settings, the mailer and
// the hook telling the operations service about accepted invitations.
#include <functional>
#include <optional>
#include <string>

#include "identity/browser_sessions.h"
#include "identity/rate_limiter.h"
#include "identity/service.h"
#include "storage/database.h"

namespace tankora::identity {

class mailer;

using invitation_hook = std::function<void(std::string invitation_id, std::string user_id)>;

struct context {
  storage::database& db;
  const settings& config;
  mailer& mail;
  bool secure_cookies;                  // the public origin is https
  invitation_hook invitation_accepted;  // may be empty
};

// The active session named by the request's cookie, if any.
std::optional<active_session> session_of(const context& ctx, const http_request& request);

// Refuses (api_error::too_many_requests) when `bucket` is over its rule.
void enforce_rate(const context& ctx, const std::string& bucket, rate_rule rule);

}  // namespace tankora::identity

namespace tankora::identity {

// Refuses (api_error::origin_mismatch) a request whose Origin header is present
// and names another origin than the public one.
void check_origin(const context& ctx, const http_request& request);

}  // namespace tankora::identity

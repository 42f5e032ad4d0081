/*
 * Routes identity-API requests under /auth/v1/ to endpoint handlers, and offers direct calls so
 * other services can create accounts, links and mail. service::impl holds the database, settings,
 * mailer, whether the public origin is https, and the invitation hook; each request builds a
 * context from these, reading the hook under hook_mutex. JSON endpoints pass method and origin
 * checks first and then may trigger the pruning of expired records, which runs at most once per
 * hour across threads. handle answers api_error with its own response and logs any other exception
 * as an internal error.
 */
#include "identity/service.h"

#include <atomic>
#include <mutex>
#include <stdexcept>

#include "identity/accounts.h"
#include "identity/api_error.h"
#include "identity/browser_sessions.h"
#include "identity/email_address.h"
#include "identity/endpoints.h"
#include "identity/mailer.h"
#include "identity/passwords.h"
#include "identity/rate_limiter.h"
#include "identity/text.h"
#include "identity/tickets.h"
#include "storage/database.h"
#include "util/log.h"
#include "util/time.h"

namespace tankora::identity {
namespace {

constexpr std::string_view api_prefix = "/auth/v1/";
constexpr std::chrono::hours prune_interval{1};
// Finished records are kept a day after they stop mattering, for inquiries.
constexpr std::chrono::hours keep_after_expiry{24};

std::string host_of(std::string_view origin) {
  auto scheme_end = origin.find("://");
  if (scheme_end != std::string_view::npos) origin.remove_prefix(scheme_end + 3);
  auto end = origin.find_first_of(":/");
  auto host = origin.substr(0, end);
  return host.empty() ? std::string("localhost") : std::string(host);
}

// "a/b/c" → {"a","b","c"}.
std::vector<std::string_view> segments(std::string_view path) {
  // Keeps empty segments, so "sessions//activate" gives {"sessions","","activate"}; a trailing
  // slash adds no final empty segment, because the loop stops once path is empty ("a/" gives
  // {"a"}).
  std::vector<std::string_view> parts;
  while (!path.empty()) {
    auto slash = path.find('/');
    parts.push_back(path.substr(0, slash));
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  return parts;
}

}  // namespace

struct service::impl {
  impl(storage::database& database, settings s)
      : db(database),
        config(std::move(s)),
        mail(database, config.smtp, "Tankora <no-reply@" + host_of(config.public_origin) + ">"),
        secure(ascii_lower(config.public_origin).rfind("https://", 0) == 0) {}

  storage::database& db;
  settings config;
  mailer mail;
  bool secure;
  std::mutex hook_mutex;
  invitation_hook hook;
  // Epoch time in milliseconds before which no pruning runs; starting at 0 lets the first JSON
  // request prune.
  std::atomic<std::int64_t> next_prune_ms{0};

  // Reads the hook under hook_mutex, the same lock on_invitation_accepted holds while replacing
  // it.
  context make_context() {
    std::lock_guard lock(hook_mutex);
    return context{db, config, mail, secure, hook};
  }

  http_response route(const http_request& request);
  void prune_now_and_then();
};

http_response service::impl::route(const http_request& request) {
  std::string_view path = request.path;
  // Paths outside "/auth/v1/", including "/auth" itself and "/auth/v2/...", are unknown routes.
  if (path.rfind(api_prefix, 0) != 0) throw api_error::not_found();
  path.remove_prefix(api_prefix.size());
  auto parts = segments(path);
  // HEAD is accepted wherever GET is.
  bool is_get = request.method == "GET" || request.method == "HEAD";
  bool is_post = request.method == "POST";
  auto ctx = make_context();

  // The JSON endpoints: POST only, from this origin.
  auto post = [&](auto&& handler) {
    // The method is checked before the origin, so a wrong method gets 405 whatever the origin;
    // pruning only follows a passed origin check.
    if (!is_post) throw api_error::method_not_allowed();
    check_origin(ctx, request);
    prune_now_and_then();
    return handler();
  };

  if (parts.size() == 1) {
    // client is the only GET route, and it skips the origin check.
    if (parts[0] == "client") {
      if (!is_get) throw api_error::method_not_allowed();
      return get_client(ctx, request);
    }
    if (parts[0] == "tokens") return post([&] { return post_tokens(ctx, request); });
    if (parts[0] == "sign-ins") return post([&] { return post_sign_in(ctx, request); });
    if (parts[0] == "sign-ups") return post([&] { return post_sign_up(ctx, request); });
    if (parts[0] == "sign-out") return post([&] { return post_sign_out(ctx, request); });
    // password-reset serves a page on GET and takes a form on POST, outside the JSON origin gate
    // and pruning; invitations/accept below works the same way.
    if (parts[0] == "password-reset") {
      if (!is_get && !is_post) throw api_error::method_not_allowed();
      return password_reset_page(ctx, request);
    }
  }
  if (parts.size() == 2) {
    if (parts[0] == "oauth" && parts[1] == "start") {
      return post([&] { return post_oauth_start(ctx, request); });
    }
    // The provider's return: Apple POSTs it from its own site, so no Origin check;
    // the single-use state is what ties it to a sign-in started here.
    if (parts[0] == "oauth" && parts[1] == "callback") {
      if (!is_get && !is_post) throw api_error::method_not_allowed();
      return oauth_callback(ctx, request);
    }
    if (parts[0] == "invitations" && parts[1] == "accept") {
      if (!is_get && !is_post) throw api_error::method_not_allowed();
      return invitation_page(ctx, request);
    }
  }
  // An empty id, as in "sessions//activate", falls through to not_found.
  if (parts.size() == 3 && parts[0] == "sessions" && parts[2] == "activate" && !parts[1].empty()) {
    return post([&] { return post_activate(ctx, request, parts[1]); });
  }
  if (parts.size() == 3 && parts[0] == "sign-ups" && !parts[1].empty()) {
    if (parts[2] == "prepare-verification") {
      return post([&] { return post_prepare_verification(ctx, request, parts[1]); });
    }
    if (parts[2] == "attempt-verification") {
      return post([&] { return post_attempt_verification(ctx, request, parts[1]); });
    }
  }
  // Everything else ends here, including known names with extra segments or a method-only mismatch
  // on an unknown path.
  throw api_error::not_found();
}

void service::impl::prune_now_and_then() {
  auto now = util::now();
  auto now_ms = now.time_since_epoch().count();
  // Only the thread whose compare-exchange moves the deadline from the value it read goes on to
  // prune; the others return.
  auto due = next_prune_ms.load();
  if (now_ms < due) return;
  auto next =
      std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch() + prune_interval)
          .count();
  if (!next_prune_ms.compare_exchange_strong(due, next)) return;  // another thread prunes
  // Failures are logged and not rethrown, so the request being served is unaffected; the deadline
  // has already moved, so the next try waits a full interval.
  try {
    auto cutoff = util::format_instant(now - keep_after_expiry);
    auto now_text = util::format_instant(now);
    db.transact([&](storage::session& s) {
      // Bearer tokens go as soon as they expire; the other records are kept keep_after_expiry past
      // their expiry or end.
      s.execute("DELETE FROM bearer_token WHERE expires_at < ?", {now_text});
      // Tokens of old sessions are removed before the sessions themselves, in the same
      // transaction.
      s.execute(
          "DELETE FROM bearer_token WHERE session_id IN "
          "(SELECT id FROM auth_session WHERE expires_at < ? OR ended_at < ?)",
          {cutoff, cutoff});
      s.execute("DELETE FROM auth_session WHERE expires_at < ? OR ended_at < ?", {cutoff, cutoff});
      s.execute("DELETE FROM sign_up WHERE expires_at < ?", {cutoff});
      s.execute("DELETE FROM auth_ticket WHERE expires_at < ?", {cutoff});
      s.execute("DELETE FROM oauth_state WHERE expires_at < ?", {cutoff});
      // Rate-limit rows whose window started over a day ago are removed.
      prune_rate_limits(s, keep_after_expiry);
      return true;
    });
  } catch (const std::exception& e) {
    util::log_warning(std::string("identity: pruning expired records failed: ") + e.what());
  }
}

service::service(storage::database& db, settings config)
    : impl_(std::make_unique<impl>(db, std::move(config))) {}

service::~service() = default;

bool service::handles(std::string_view path) {
  return path == "/auth" || path.rfind("/auth/", 0) == 0;
}

http_response service::handle(const http_request& request) {
  // The outer try covers failures while building the error answer itself, which then falls back to
  // a bare 500 with an empty body.
  try {
    try {
      return impl_->route(request);
    } catch (const api_error& e) {
      // api_error is an expected refusal and is answered as is; other exceptions are logged with
      // method and path, and the client gets only the generic internal error.
      return error_response(e);
    } catch (const std::exception& e) {
      util::log_error("identity: " + request.method + " " + request.path + " failed: " + e.what());
    } catch (...) {
      util::log_error("identity: " + request.method + " " + request.path + " failed");
    }
    return error_response(api_error::internal());
  } catch (...) {
    // Even the error answer could not be built (out of memory).
    http_response response;
    response.status = 500;
    return response;
  }
}

std::optional<std::string> service::user_for_token(std::string_view token) {
  // Empty tokens and tokens over 256 characters are refused without reading the database.
  if (token.empty() || token.size() > 256) return std::nullopt;
  std::optional<std::string> account;
  impl_->db.read([&](storage::session& s) { account = account_for_token(s, token); });
  return account;
}

std::string service::create_account(const new_account& account) {
  auto email = normalize_email(account.email);
  if (!email) throw std::invalid_argument("Email address is invalid.");
  std::optional<std::string> hash;
  // Without a password no hash is stored, and verify_password returns false whenever it is given
  // no hash.
  if (account.password) {
    if (auto problem = check_password(*account.password)) {
      throw std::invalid_argument(*problem == password_problem::too_short
                                      ? "Passwords must be 8 characters or more."
                                      : "Passwords must be 128 characters or less.");
    }
    // Hashed outside the transaction, so the hashing time is not spent inside it.
    hash = hash_password(*account.password);
  }
  // Names are trimmed; a missing or blank name is stored as absent, and one over max_name_length
  // UTF-8 characters is refused.
  auto name = [](const std::optional<std::string>& n,
                 const char* field) -> std::optional<std::string> {
    if (!n || trim(*n).empty()) return std::nullopt;
    if (utf8_length(trim(*n)) > max_name_length) {
      throw std::invalid_argument(std::string(field) + " is longer than 100 characters.");
    }
    return std::string(trim(*n));
  };
  auto first_name = name(account.first_name, "First name");
  auto last_name = name(account.last_name, "Last name");
  std::string id;
  try {
    impl_->db.transact([&](storage::session& s) {
      id = insert_account(s, *email, hash, first_name, last_name);
      return true;
    });
  } catch (const api_error& e) {
    // insert_account reports problems such as a taken address as api_error; its message is
    // rethrown as invalid_argument, so direct callers see a single exception type.
    throw std::invalid_argument(e.message);
  }
  return id;
}

std::optional<std::string> service::find_account_by_email(std::string_view email) {
  auto normalized = normalize_email(email);
  if (!normalized) return std::nullopt;
  std::optional<std::string> id;
  impl_->db.read([&](storage::session& s) {
    if (auto account = identity::find_account_by_email(s, *normalized)) id = account->id;
  });
  return id;
}

std::string service::create_invitation_link(std::string_view invitation_id,
                                            std::string_view email) {
  auto normalized = normalize_email(email);
  if (!normalized) throw std::invalid_argument("Email address is invalid.");
  std::string ticket;
  impl_->db.transact([&](storage::session& s) {
    // Invitation tickets carry the normalized address and the caller's invitation id, but no
    // account id, since the account does not exist yet.
    ticket = issue_ticket(s, ticket_kind::invitation, *normalized, std::nullopt,
                          std::string(invitation_id));
    return true;
  });
  std::string base = impl_->config.public_origin;
  while (!base.empty() && base.back() == '/') base.pop_back();
  return base + "/auth/v1/invitations/accept?ticket=" + url_encode(ticket);
}

std::string service::create_password_reset_link(std::string_view user_id) {
  std::string ticket;
  impl_->db.transact([&](storage::session& s) {
    auto account = find_account(s, user_id);
    // Thrown inside the transaction, so no ticket is issued and the exception reaches the caller.
    if (!account) throw std::invalid_argument("No account has this id.");
    ticket =
        issue_ticket(s, ticket_kind::password_reset, account->email, account->id, std::nullopt);
    return true;
  });
  std::string base = impl_->config.public_origin;
  while (!base.empty() && base.back() == '/') base.pop_back();
  return base + "/auth/v1/password-reset?ticket=" + url_encode(ticket);
}

void service::send_mail(std::string_view to, std::string_view subject, std::string_view text) {
  impl_->mail.send(to, subject, text);
}

std::optional<std::pair<std::string, std::string>> service::last_mail_to(std::string_view email) {
  return impl_->mail.last_to(email);
}

void service::on_invitation_accepted(
    std::function<void(std::string invitation_id, std::string user_id)> callback) {
  // Replaced under hook_mutex, the lock make_context holds while reading the hook.
  std::lock_guard lock(impl_->hook_mutex);
  impl_->hook = std::move(callback);
}

}  // namespace tankora::identity

// POST /oauth/start and GET|POST /oauth/callback: sign-in through Google or
// Apple with the authorization-code flow. The state handed to the provider is
// random, stored as a digest and good for one return within 10 minutes.
#include <sodium.h>

#include <algorithm>

#include <boost/json/object.hpp>
#include <boost/json/parse.hpp>

#include "identity/accounts.h"
#include "identity/api_error.h"
#include "identity/cookies.h"
#include "identity/email_address.h"
#include "identity/endpoints.h"
#include "identity/http_client.h"
#include "identity/json_body.h"
#include "identity/page_view.h"
#include "identity/text.h"
#include "util/log.h"
#include "util/secrets.h"
#include "util/time.h"

namespace tankora::identity {
namespace {

// take_state compares expires_at with the current instant, so a return more than ten minutes after
// post_oauth_start wrote the row gets the failure page.
constexpr std::chrono::minutes state_lifetime{10};
// post_oauth_start and exchange_code both append this to origin_base, because the redirect_uri
// sent in the code exchange must equal the one in the authorization request.
constexpr std::string_view callback_path = "/auth/v1/oauth/callback";

// strategy is the value clients send and the value stored in oauth_state. The endpoints here are
// used only when the matching setting is empty.
struct provider {
  std::string_view strategy;
  std::string_view name;
  std::string_view authorization_endpoint;
  std::string_view token_endpoint;
  std::string_view scope;
  bool form_post;  // Apple returns by POSTing a form when names or e-mail are asked for
};

constexpr provider google{"oauth_google",
                          "Google",
                          "https://accounts.google.com/o/oauth2/v2/auth",
                          "https://oauth2.googleapis.com/token",
                          "openid email profile",
                          false};
constexpr provider apple{"oauth_apple",
                         "Apple",
                         "https://appleid.apple.com/auth/authorize",
                         "https://appleid.apple.com/auth/token",
                         "name email",
                         true};

// Any other strategy yields nullptr. post_oauth_start turns that into param_invalid, and
// take_state into a refused return.
const provider* find_provider(std::string_view strategy) {
  if (strategy == google.strategy) return &google;
  if (strategy == apple.strategy) return &apple;
  return nullptr;
}

// Chooses by address, not by name: anything other than the google constant reads the apple
// settings, so callers must pass one of the two constants.
const provider_settings& settings_of(const context& ctx, const provider& p) {
  return &p == &google ? ctx.config.google : ctx.config.apple;
}

// Both values are required because the token exchange sends both.
bool configured(const provider_settings& s) {
  return !s.client_id.empty() && !s.client_secret.empty();
}

std::string origin_base(const context& ctx) {
  std::string base = ctx.config.public_origin;
  while (!base.empty() && base.back() == '/') base.pop_back();
  return base;
}

// A path on this origin: "/x…", never "//host" or "/\host" (browsers read both
// as another site), no control characters.
bool local_path(std::string_view target) {
  if (target.empty() || target.front() != '/' || target.size() > 2000) return false;
  // "//evil.example" and "/\evil.example" fail here, while "/" alone passes.
  if (target.size() > 1 && (target[1] == '/' || target[1] == '\\')) return false;
  // Also rejects a backslash anywhere, control bytes and DEL, so the stored value can go into a
  // Location header as it is.
  return std::ranges::none_of(target,
                              [](unsigned char c) { return c < 0x20 || c == 0x7F || c == '\\'; });
}

// An empty configured value falls back to the provider's published address; the tests point only
// token_endpoint at a loopback server this way.
std::string endpoint(std::string_view configured_value, std::string_view published) {
  return std::string(configured_value.empty() ? published : configured_value);
}

// ID-token segments are unpadded base64url. Trailing '=' are stripped first so a padded segment
// decodes too. An output buffer the size of the input is always large enough, since decoding
// shrinks the text.
std::optional<std::string> base64url_decode(std::string_view text) {
  while (!text.empty() && text.back() == '=') text.remove_suffix(1);
  std::string out(text.size(), '\0');
  std::size_t length = 0;
  util::ensure_sodium();
  // A non-zero result, for a character outside the URL-safe alphabet or a bad length, gives
  // nullopt.
  if (sodium_base642bin(reinterpret_cast<unsigned char*>(out.data()), out.size(), text.data(),
                        text.size(), nullptr, &length, nullptr,
                        sodium_base64_VARIANT_URLSAFE_NO_PADDING) != 0) {
    return std::nullopt;
  }
  // length holds the number of decoded bytes.
  out.resize(length);
  return out;
}

// Returns the trimmed text, or nullopt when the claim is absent, not a string, blank, or longer
// than max_name_length characters as counted by utf8_length. It also reads the e-mail claim.
std::optional<std::string> claim_text(const boost::json::object& claims, std::string_view name) {
  const auto* v = claims.if_contains(name);
  if (v == nullptr || !v->is_string() || trim(v->get_string()).empty()) return std::nullopt;
  std::string text(trim(v->get_string()));
  if (utf8_length(text) > max_name_length) text.clear();
  if (text.empty()) return std::nullopt;
  return text;
}

// True only for JSON true or the exact string "true", so "True", 1 or a missing claim count as
// false. The Apple test sends the string form.
bool claim_true(const boost::json::object& claims, std::string_view name) {
  const auto* v = claims.if_contains(name);
  if (v == nullptr) return false;
  if (v->is_bool()) return v->get_bool();
  return v->is_string() && v->get_string() == "true";
}

struct identity_claims {
  std::string email;
  std::optional<std::string> first_name;
  std::optional<std::string> last_name;
};

// Shown for an unknown or used state, a missing code (400) and a failed exchange (502).
http_response failure_page(int status = 400) {
  page_content page;
  page.title = {"La connexion n'a pas abouti", "Sign-in did not complete"};
  page.paragraphs = {
      {"Recommencez depuis la page de connexion.", "Please start again from the sign-in page."}};
  page.link = page_link{"/login", {"Aller à la connexion", "Go to sign-in"}};
  return page_response(page, status);
}

// 303 makes the browser follow with GET even after Apple's form POST, and no-store keeps the
// answer out of caches.
http_response redirect(std::string location) {
  http_response response;
  response.status = 303;
  response.content_type = "text/plain; charset=utf-8";
  response.headers = {{"Location", std::move(location)}, {"Cache-Control", "no-store"}};
  return response;
}

// p is null when the row's provider name matches neither constant.
struct stored_state {
  const provider* p = nullptr;
  std::string redirect_url;
};

// The state's record, used up; nullopt when unknown, used or expired.
std::optional<stored_state> take_state(const context& ctx, std::string_view state) {
  // An empty state never reaches the database.
  if (state.empty()) return std::nullopt;
  std::optional<stored_state> found;
  ctx.db.transact([&](storage::session& s) {
    // Cleared on each entry to the lambda, so a result survives only from a run that returned
    // true.
    found.reset();
    auto digest = util::sha256_hex(state);
    auto now = util::format_instant(util::now());
    auto r = s.query_one(
        "SELECT provider, redirect_url FROM oauth_state WHERE digest = ? AND used_at IS NULL "
        "AND expires_at > ?",
        {digest, now});
    // No row means unknown digest, already used or expired; nothing is marked.
    if (!r) return false;
    // Repeats used_at IS NULL: if another return marked the row after the SELECT, the count is 0
    // and this return fails.
    if (s.execute("UPDATE oauth_state SET used_at = ? WHERE digest = ? AND used_at IS NULL",
                  {now, digest}) != 1) {
      return false;
    }
    found = stored_state{find_provider(r->text("provider")), r->text("redirect_url")};
    return true;
  });
  // A row naming an unknown provider is used up but still refused.
  if (found && found->p == nullptr) return std::nullopt;
  return found;
}

// Trades the code for the provider's ID token and reads the person from it. The
// token comes straight from the provider over TLS, so its signature need not be
// checked (OpenID Connect Core 3.1.3.7); its audience and expiry are.
std::optional<identity_claims> exchange_code(const context& ctx, const provider& p,
                                             const std::string& code) {
  const auto& s = settings_of(ctx, p);
  auto answer = post_form(endpoint(s.token_endpoint, p.token_endpoint),
                          {{"grant_type", "authorization_code"},
                           {"code", code},
                           {"redirect_uri", origin_base(ctx) + std::string(callback_path)},
                           {"client_id", s.client_id},
                           {"client_secret", s.client_secret}});
  // A transport error or any status other than 200 is logged with the provider name and ends in
  // the 502 page.
  if (!answer.error.empty() || answer.status != 200) {
    util::log_warning(
        std::string(p.name) + " sign-in: token exchange failed (" +
        (answer.error.empty() ? "status " + std::to_string(answer.status) : answer.error) + ")");
    return std::nullopt;
  }
  boost::system::error_code ec;
  auto tokens = boost::json::parse(answer.body, ec);
  if (ec || !tokens.is_object()) return std::nullopt;
  const auto* id_token = tokens.as_object().if_contains("id_token");
  if (id_token == nullptr || !id_token->is_string()) return std::nullopt;
  // The token is header.payload.signature, and only the middle segment is read.
  std::string_view jwt = id_token->get_string();
  auto first_dot = jwt.find('.');
  auto second_dot = jwt.find('.', first_dot + 1);
  // For "h.p.s" the payload is "p". With no dot at all, first_dot + 1 wraps to 0, the second
  // search also finds nothing, and the token is refused.
  if (first_dot == std::string_view::npos || second_dot == std::string_view::npos)
    return std::nullopt;
  auto payload = base64url_decode(jwt.substr(first_dot + 1, second_dot - first_dot - 1));
  if (!payload) return std::nullopt;
  auto claims_value = boost::json::parse(*payload, ec);
  if (ec || !claims_value.is_object()) return std::nullopt;
  const auto& claims = claims_value.as_object();

  // aud may be a single string or an array; an array passes when any string element equals
  // client_id.
  const auto* aud = claims.if_contains("aud");
  bool audience_ok = false;
  if (aud != nullptr && aud->is_string()) audience_ok = aud->get_string() == s.client_id;
  if (aud != nullptr && aud->is_array()) {
    for (const auto& a : aud->get_array())
      audience_ok |= a.is_string() && a.get_string() == s.client_id;
  }
  // exp, in seconds since the epoch, must be strictly later than now; a missing or non-numeric exp
  // counts as expired.
  const auto* exp = claims.if_contains("exp");
  auto now_seconds =
      std::chrono::duration_cast<std::chrono::seconds>(util::now().time_since_epoch()).count();
  bool fresh = exp != nullptr && exp->is_number() &&
               exp->to_number<double>() > static_cast<double>(now_seconds);
  // All three checks must pass, and every refusal logs the same line without saying which check
  // failed.
  if (!audience_ok || !fresh || !claim_true(claims, "email_verified")) {
    util::log_warning(std::string(p.name) +
                      " sign-in: ID token refused (audience, expiry or unverified e-mail)");
    return std::nullopt;
  }
  auto email = normalize_email(claim_text(claims, "email").value_or(""));
  if (!email) return std::nullopt;
  return identity_claims{*email, claim_text(claims, "given_name"),
                         claim_text(claims, "family_name")};
}

// Apple sends the person's name once, beside the code, in the "user" field.
void read_apple_user(const std::string& user, identity_claims& claims) {
  boost::system::error_code ec;
  auto value = boost::json::parse(user, ec);
  if (ec || !value.is_object()) return;
  const auto* name = value.as_object().if_contains("name");
  if (name == nullptr || !name->is_object()) return;
  if (!claims.first_name) claims.first_name = claim_text(name->get_object(), "firstName");
  if (!claims.last_name) claims.last_name = claim_text(name->get_object(), "lastName");
}

}  // namespace

// Validates the request, records the state and returns the provider URL in JSON rather than
// redirecting.
http_response post_oauth_start(const context& ctx, const http_request& request) {
  auto body = read_json_body(request);
  auto strategy = required_text(body, "strategy");
  const provider* p = find_provider(strategy);
  if (p == nullptr) throw api_error::param_invalid("strategy");
  const auto& s = settings_of(ctx, *p);
  // A known strategy without credentials gives oauth_not_configured, which the tests expect as
  // 422.
  if (!configured(s)) throw api_error::oauth_not_configured(p->name);
  auto redirect_url = required_text(body, "redirectUrl");
  auto redirect_url_complete = required_text(body, "redirectUrlComplete");
  // redirect_url_complete is checked and stored alongside, though take_state reads back only
  // redirect_url.
  if (!local_path(redirect_url)) throw api_error::param_invalid("redirectUrl");
  if (!local_path(redirect_url_complete)) throw api_error::param_invalid("redirectUrlComplete");

  // Only the SHA-256 hex digest of this value is stored, so the raw value exists only in the URL
  // handed to the provider.
  auto state = util::random_token(32);
  auto now = util::now();
  ctx.db.transact([&](storage::session& db) {
    db.execute(
        "INSERT INTO oauth_state (digest, provider, redirect_url, redirect_url_complete, "
        "created_at, expires_at) VALUES (?, ?, ?, ?, ?, ?)",
        {util::sha256_hex(state), std::string(p->strategy), redirect_url, redirect_url_complete,
         util::format_instant(now), util::format_instant(now + state_lifetime)});
    return true;
  });
  std::string url = endpoint(s.authorization_endpoint, p->authorization_endpoint);
  url += url.find('?') == std::string::npos ? '?' : '&';
  url += "response_type=code&client_id=" + url_encode(s.client_id);
  url += "&redirect_uri=" + url_encode(origin_base(ctx) + std::string(callback_path));
  url += "&scope=" + url_encode(p->scope);
  url += "&state=" + url_encode(state);
  // Apple needs form_post to return names or e-mail, so its callback arrives as a POST.
  if (p->form_post) url += "&response_mode=form_post";
  return json_response(boost::json::object{{"url", url}});
}

http_response oauth_callback(const context& ctx, const http_request& request) {
  // form_post providers put the fields in the body, others in the query string.
  auto params = request.method == "POST" ? parse_form(request.body) : parse_form(request.query);
  auto value = [&](std::string_view name) {
    auto it = params.find(name);
    return it == params.end() ? std::string() : it->second;
  };
  // The state is used up before anything else, so even a declined or failed return cannot be
  // replayed.
  auto state = take_state(ctx, value("state"));
  if (!state) return failure_page();
  // The person declined or the provider refused: back to the sign-in page.
  if (!value("error").empty()) return redirect("/login");
  auto code = value("code");
  if (code.empty()) return failure_page();

  auto claims = exchange_code(ctx, *state->p, code);
  // 502 because the provider's answer, not the browser's request, was unusable.
  if (!claims) return failure_page(502);
  // Runs after the exchange, so names from the ID token take precedence over the user field.
  if (state->p == &apple) read_apple_user(value("user"), *claims);

  started_session session;
  // Reuses the account with this address or creates one with the provider's names, then starts the
  // session in the same transaction.
  ctx.db.transact([&](storage::session& s) {
    auto account = find_account_by_email(s, claims->email);
    auto account_id = account ? account->id
                              : insert_account(s, claims->email, std::nullopt, claims->first_name,
                                               claims->last_name);
    session = start_session(s, account_id);
    return true;
  });
  // Lands on the redirectUrl given at start, carrying the new session cookie.
  auto response = redirect(state->redirect_url);
  response.set_cookies.push_back(session_cookie(session.cookie_value, ctx.secure_cookies));
  return response;
}

}  // namespace tankora::identity

/*
 * Builds and reads the session cookie. find_cookie scans a Cookie header, while session_cookie and
 * cleared_session_cookie produce the Set-Cookie values that store the cookie for 30 days or delete
 * it, both with the same path and flags.
 */
#include "identity/cookies.h"

#include "identity/text.h"

namespace tankora::identity {
namespace {

// The cookie lives as long as the session's sliding lifetime; it is sent again
// whenever the session is used, which moves both forward.
constexpr std::string_view max_age = "2592000";  // 30 days

std::string attributes(bool secure) {
  // A removal must carry the same Path as the stored cookie to replace it, which is why both
  // builders share these attributes.
  std::string a = "; Path=/; HttpOnly; SameSite=Lax";
  if (secure) a += "; Secure";
  return a;
}

}  // namespace

std::optional<std::string> find_cookie(std::string_view header, std::string_view name) {
  // Pairs are split on ';' and trimmed, and pairs without '=' or with another name are skipped. A
  // quoted value loses its quotes, and an empty value lets the search go on, so "tankora_session=;
  // tankora_session=\"abc\"" yields abc.
  while (!header.empty()) {
    auto semi = header.find(';');
    auto pair = trim(header.substr(0, semi));
    header = semi == std::string_view::npos ? std::string_view{} : header.substr(semi + 1);
    auto eq = pair.find('=');
    if (eq == std::string_view::npos || trim(pair.substr(0, eq)) != name) continue;
    auto value = trim(pair.substr(eq + 1));
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
      value = value.substr(1, value.size() - 2);
    }
    if (!value.empty()) return std::string(value);
  }
  return std::nullopt;
}

std::string session_cookie(std::string_view value, bool secure) {
  std::string cookie(session_cookie_name);
  cookie += '=';
  cookie += value;
  cookie += "; Max-Age=";
  cookie += max_age;
  cookie += attributes(secure);
  return cookie;
}

std::string cleared_session_cookie(bool secure) {
  std::string cookie(session_cookie_name);
  cookie += "=; Max-Age=0";
  cookie += attributes(secure);
  return cookie;
}

}  // namespace tankora::identity

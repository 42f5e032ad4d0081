#pragma once
// The browser session cookie.
#include <optional>
#include <string>
#include <string_view>

namespace tankora::identity {

inline constexpr std::string_view session_cookie_name = "tankora_session";

// The value of cookie `name` in a Cookie header, if present and non-empty.
std::optional<std::string> find_cookie(std::string_view header, std::string_view name);

// Set-Cookie values that store / remove the session cookie. `secure` adds the
// Secure attribute (public origin served over https).
std::string session_cookie(std::string_view value, bool secure);
std::string cleared_session_cookie(bool secure);

}  // namespace tankora::identity

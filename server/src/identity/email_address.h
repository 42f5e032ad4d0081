#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace tankora::identity {

// The canonical form of an e-mail address (trimmed, ASCII letters lowered), or
// nullopt when it is not a plausible address: one "@", a non-empty local part,
// a domain with a dot and no empty label, no spaces or control characters, at
// most 254 bytes. Deliverability is proven by the e-mail code, not here.
std::optional<std::string> normalize_email(std::string_view text);

}  // namespace tankora::identity

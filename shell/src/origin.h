#pragma once
// Web origins as the shell compares them: "scheme://host[:port]", scheme and
// host in lower case, the scheme's default port left out.
#include <optional>
#include <string>
#include <string_view>

namespace tankora {

// Parses an absolute http(s) URL that names an origin: a host, no user
// information, and no path beyond "/", no query, no fragment. Returns the
// normalised origin, or nothing when the text is not such a URL.
std::optional<std::string> parse_web_origin(std::string_view text);

// The origin of any absolute URL the web view may show ("tankora://localhost"
// for the program's own scheme); nothing for URLs without a host.
std::optional<std::string> origin_of(std::string_view uri);

}  // namespace tankora

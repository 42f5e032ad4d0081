#pragma once
// The security headers of every answer and the content security policy of
// HTML pages.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tankora::http {

using header_list = std::vector<std::pair<std::string, std::string>>;

// CSP sources for the inline scripts of an HTML page, in document order:
// "'sha256-<base64 of the SHA-256 of the script text>'", one per <script>
// element without a src attribute, duplicates dropped.
std::vector<std::string> inline_script_hashes(std::string_view html);

// The policy of an HTML page whose inline scripts have `script_hashes`. The one
// place to widen when the pages start using another origin (e.g. a font host).
std::string content_security_policy(const std::vector<std::string>& script_hashes);

// Headers every answer carries; HSTS only when the public origin is https.
void add_security_headers(header_list& headers, bool https);

}  // namespace tankora::http

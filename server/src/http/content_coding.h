#pragma once
// Content codings of the page set: choosing what a client accepts, and making
// the precompressed forms once at load.
#include <optional>
#include <string>
#include <string_view>

namespace tankora::http {

enum class coding { identity, gzip, br };

// "identity", "gzip", "br".
std::string_view coding_name(coding c);

// The coding to send for an Accept-Encoding header value, among the forms the
// page has. The highest q-value wins; on a tie br beats gzip beats identity.
// "*" stands for every coding not named; q=0 refuses. When nothing acceptable
// is available the identity form is sent (a 406 would help nobody).
coding choose_coding(std::string_view accept_encoding, bool have_br, bool have_gzip);

// The compressed forms; nullopt when the library fails (never for valid input).
std::optional<std::string> brotli_compress(std::string_view data, int quality);
std::optional<std::string> gzip_compress(std::string_view data);

}  // namespace tankora::http

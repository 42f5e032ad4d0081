#pragma once
// Database URLs: which backend they name, and how to show them without secrets.
#include <string>
#include <string_view>

#include "storage/database.h"

namespace tankora::storage {

struct location {
  backend kind;
  std::string target;  // the SQLite file path, or the PostgreSQL URL as given
};

// "sqlite:PATH", "postgresql://..." or "postgres://...". Anything else throws
// storage::error(other) naming the accepted forms (with the URL redacted).
location parse_url(const std::string& url);

// The URL with its password (user-info or a "password=" parameter) shown as "***".
std::string redact_url(std::string_view url);

// The password written in the URL (user-info or "password=" parameter) exactly
// as written, percent-escapes and all; empty when there is none.
std::string url_password(std::string_view url);

// `message` with every occurrence of `secret` replaced by "***"; an empty
// secret leaves it as it is.
std::string scrub(std::string message, std::string_view secret);

}  // namespace tankora::storage

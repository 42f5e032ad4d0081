#pragma once
// The content security policy of the pages the shell serves from its embedded
// page set. Directives, in this order, joined by "; ":
//   default-src 'self'
//   script-src 'self' 'unsafe-inline' 'unsafe-eval' [page script hashes]
//   style-src 'self' 'unsafe-inline' [page style hashes]
//   img-src 'self' data: https:
//   font-src 'self' data: <web-font host>
//   connect-src 'self' <operations service> <production origin>
#include <span>
#include <string>
#include <string_view>

namespace tankora {

struct policy_origins {
  std::string service_origin;
  std::string production_origin;
  std::string font_origin;
};

// Hash sources ("'sha256-...'") of one page's inline scripts and styles.
struct inline_hashes {
  std::span<const std::string_view> scripts;
  std::span<const std::string_view> styles;
};

std::string content_policy(const policy_origins& origins, const inline_hashes& hashes = {});

}  // namespace tankora

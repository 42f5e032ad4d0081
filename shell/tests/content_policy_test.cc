/*
 * Checks the exact policy text that content_policy builds from the three origins, both without and
 * with a page's inline hashes.
 */
#include "content_policy.h"

#include <gtest/gtest.h>

namespace tankora {
namespace {

TEST(ContentPolicy, ListsTheDirectivesInOrder) {
  const policy_origins origins{.service_origin = "https://api.tankora.example",
                               .production_origin = "https://app.tankora.example",
                               .font_origin = "https://fonts.gstatic.com"};
  // Without hashes there are six directives in fixed order; connect-src lists the service origin
  // before the production origin.
  EXPECT_EQ(content_policy(origins),
            "default-src 'self'; "
            "script-src 'self' 'unsafe-inline' 'unsafe-eval'; "
            "style-src 'self' 'unsafe-inline'; "
            "img-src 'self' data: https:; "
            "font-src 'self' data: https://fonts.gstatic.com; "
            "connect-src 'self' https://api.tankora.example https://app.tankora.example");
}

TEST(ContentPolicy, AddsPageHashesAndNamesASharedOriginOnce) {
  // The service and production origins are equal here, so connect-src must list that origin only
  // once.
  const policy_origins origins{.service_origin = "http://127.0.0.1:8080",
                               .production_origin = "http://127.0.0.1:8080",
                               .font_origin = "https://fonts.gstatic.com"};
  // Script hashes follow 'unsafe-eval' in the order given, and style hashes follow
  // 'unsafe-inline'.
  const std::string_view scripts[] = {"'sha256-AAAA'", "'sha256-BBBB'"};
  const std::string_view styles[] = {"'sha256-CCCC'"};
  EXPECT_EQ(content_policy(origins, inline_hashes{scripts, styles}),
            "default-src 'self'; "
            "script-src 'self' 'unsafe-inline' 'unsafe-eval' 'sha256-AAAA' 'sha256-BBBB'; "
            "style-src 'self' 'unsafe-inline' 'sha256-CCCC'; "
            "img-src 'self' data: https:; "
            "font-src 'self' data: https://fonts.gstatic.com; "
            "connect-src 'self' http://127.0.0.1:8080");
}

}  // namespace
}  // namespace tankora

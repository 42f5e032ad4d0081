/*
 * Validates the build settings and turns them, with the embedded page set, into the read-only
 * context the application runs on. The first failing check is the one reported; the production
 * origin is copied as built and is parsed later.
 */
#include "app_context.h"

#include <algorithm>

#include "origin.h"
#include "tankora.h"

namespace tankora {
namespace {

// The identifier names folders under the user's data folder.
bool valid_identifier(std::string_view id) {
  // No leading dot and no ".." anywhere, together with the character set below, keep the name from
  // climbing out of the data folder: "org.tool-1" passes, while "../x" and "a/b" fail.
  if (id.empty() || id.front() == '.' || id.find("..") != std::string_view::npos) return false;
  return std::ranges::all_of(id, [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
           c == '-' || c == '_';
  });
}

// Policy sources are written as bare origins when the setting is one.
std::string policy_source(const std::string& setting) {
  // A setting that does not parse as a web origin goes into the policy unchanged.
  return parse_web_origin(setting).value_or(setting);
}

}  // namespace

result<app_context> build_context(const app_settings& settings, const page_set& pages) {
  if (!valid_identifier(settings.identifier)) {
    return failure{"invalid application identifier \"" + settings.identifier + "\""};
  }
  const auto dev = origin_of(settings.dev_origin);
  if (!dev) return failure{"invalid development URL \"" + settings.dev_origin + "\""};
  // The context keeps a pointer to pages, so the page set must outlive it.
  if (pages.find("index.html") == nullptr)
    return failure{"the embedded page set has no index.html"};
  return app_context{
      .identifier = settings.identifier,
      .dev_url = settings.dev_origin,
      .production_origin = settings.production_origin,
      .policy = policy_origins{.service_origin = policy_source(settings.service_origin),
                               .production_origin = policy_source(settings.production_origin),
                               .font_origin = policy_source(settings.font_origin)},
      .pages = &pages,
      .bridge_window = std::string(main_window_label),
  };
}

}  // namespace tankora

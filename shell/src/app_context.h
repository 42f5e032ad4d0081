#pragma once
// The application context: built once at start-up (on the 8 MiB start-up
// thread) from the build settings and the embedded page set, read-only after.
#include <string>

#include "content_policy.h"
#include "page_set.h"
#include "result.h"
#include "settings.h"

namespace tankora {

struct app_context {
  std::string identifier;
  std::string dev_url;            // parsed development origin
  std::string production_origin;  // as built; the set-up step parses it
  policy_origins policy;          // for the pages the scheme serves
  const page_set* pages = nullptr;
  std::string bridge_window;  // the only window whose pages get the bridge
};

// Fails when a setting cannot be used (the development origin does not
// parse, the identifier is empty or could escape the data folder).
result<app_context> build_context(const app_settings& settings, const page_set& pages);

}  // namespace tankora

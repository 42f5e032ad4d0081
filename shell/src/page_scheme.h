#pragma once
// Serves the embedded page set under the program's own scheme
// ("tankora://localhost/..."), each HTML page with the content security
// policy that names its own inline script and style hashes.
#include <webkit2/webkit2.h>

#include "content_policy.h"
#include "page_set.h"

namespace tankora {

// The page set must outlive the web context.
void register_page_scheme(WebKitWebContext* context, const page_set& pages,
                          const policy_origins& origins);

}  // namespace tankora

#pragma once
#include "rpc/procedure.h"

namespace tankora::domain::organizations {

// organization.get: the caller's own organization, for its settings page.
void register_procedures(rpc::registry& procedures);

}  // namespace tankora::domain::organizations

#pragma once
#include "rpc/procedure.h"

namespace tankora::domain::me {

// me.get: the caller's role entries and platform flag.
void register_procedures(rpc::registry& procedures);

}  // namespace tankora::domain::me

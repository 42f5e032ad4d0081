#pragma once
#include "rpc/procedure.h"

namespace tankora::domain {

// Registers every procedure family of the operations service.
void register_all(rpc::registry& procedures);

}  // namespace tankora::domain

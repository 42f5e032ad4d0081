#pragma once
#include <string>

namespace tankora::util {

// A new opaque identifier: 20 characters of lower-case base32 from the system's
// random source. Ids sort in no meaningful order and reveal nothing.
std::string new_id();

}  // namespace tankora::util

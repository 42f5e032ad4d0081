#pragma once
// Start-up failures end the program: the message on standard error and the
// exit status 101. No dialog: they happen before or instead of the window.
#include <string_view>

namespace tankora {

[[noreturn]] void fatal_stop(std::string_view message);

}  // namespace tankora

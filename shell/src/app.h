#pragma once
// The library entry of app_lib.
#include "page_set.h"
#include "settings.h"

namespace tankora {

// Starts the program with the settings it was built with and runs it until
// its window is closed. Ends the process on any start-up failure.
void run();

// The same start-up sequence with given settings and page set; the test
// programs use it, since the production origin is fixed at build time.
void run_with(const app_settings& settings, const page_set& pages);

}  // namespace tankora

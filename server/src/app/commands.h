#pragma once
#include "app/settings.h"

namespace tankora::app {

// Each returns the process exit status.
int run_server(const settings& s);
int run_seed_demo(const settings& s);
int run_mail_outbox(const settings& s);

}  // namespace tankora::app

#include "fatal.h"

#include <unistd.h>

#include <cstdio>
#include <string>

#include "tankora.h"

namespace tankora {

void fatal_stop(std::string_view message) {
  const std::string line = "tankora: " + std::string(message) + "\n";
  std::fflush(stdout);
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
  // _exit: WebKit and GTK threads may be up; running their atexit teardown
  // from a failed start-up can hang or crash instead of stopping.
  ::_exit(fatal_exit_status);
}

}  // namespace tankora

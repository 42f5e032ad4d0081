// tankora-server: the web host of the pages, the operations service at /trpc
// and the identity service at /auth, in one program.

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <thread>

#include "app/commands.h"
#include "app/settings.h"
#include "util/log.h"

int main(int argc, char** argv) {
  // argv[0], the program name, is skipped.
  std::vector<std::string> arguments(argv + 1, argv + argc);
  // Variables are read through getenv, and an unset one becomes nullopt.
  auto parsed =
      tankora::app::parse_settings(arguments, [](const char* name) -> std::optional<std::string> {
        const char* value = std::getenv(name);
        if (value == nullptr) return std::nullopt;
        return std::string(value);
      });
  if (!parsed.values) {
    std::cerr << "tankora-server: " << parsed.problem << "\n";
    // Bad settings exit with 2, while a command that throws exits with 1.
    return 2;
  }
  const auto& settings = *parsed.values;
  try {
    if (settings.command == "help") {
      std::cout << tankora::app::help_text();
      return 0;
    }
    // Anything other than help, seed-demo or mail-outbox, which after parsing can only be serve,
    // runs the server.
    if (settings.command == "seed-demo") return tankora::app::run_seed_demo(settings);
    if (settings.command == "mail-outbox") return tankora::app::run_mail_outbox(settings);
    return tankora::app::run_server(settings);
  } catch (const std::exception& e) {
    tankora::util::log_error(std::string("tankora-server stopped: ") + e.what());
    return 1;
  }
}

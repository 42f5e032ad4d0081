#pragma once
// The shell's fixed configuration. Everything here is decided when the program
// is built: there is no configuration file, environment variable or
// command-line option that changes any of it at run time.
#include <cstddef>
#include <string_view>

#include "build_settings.h"

namespace tankora {

// Identity.
inline constexpr std::string_view product_name = "Tankora";
inline constexpr std::string_view version = "0.1.0";
inline constexpr std::string_view package_name = "tankora";
inline constexpr std::string_view authors = "Tankora Team";
inline constexpr std::string_view description = "Tankora - Fuel Station Management Desktop App";

// Build settings (CMake cache variables TANKORA_*).
inline constexpr std::string_view app_identifier = TANKORA_BUILD_APP_IDENTIFIER;
inline constexpr std::string_view production_origin = TANKORA_BUILD_PRODUCTION_ORIGIN;
inline constexpr std::string_view service_origin = TANKORA_BUILD_SERVICE_ORIGIN;
inline constexpr std::string_view font_origin = TANKORA_BUILD_FONT_ORIGIN;

// The client pages' development server; parsed while the context is built.
inline constexpr std::string_view dev_origin = "http://localhost:3001/";

// The program's own URI scheme, under which the embedded page set is served.
inline constexpr std::string_view app_scheme = "tankora";
inline constexpr std::string_view app_scheme_origin = "tankora://localhost";

// The main window.
inline constexpr std::string_view main_window_label = "main";
inline constexpr std::string_view main_window_title = "Tankora";
inline constexpr int initial_width = 1400;
inline constexpr int initial_height = 900;
inline constexpr int min_width = 1024;
inline constexpr int min_height = 700;

// Start-up.
inline constexpr std::size_t startup_stack_bytes = std::size_t{8} * 1024 * 1024;
inline constexpr int fatal_exit_status = 101;

// Diagnostic log.
inline constexpr std::string_view log_file_name = "Tankora.log";
inline constexpr std::size_t log_file_limit = 40'000;

}  // namespace tankora

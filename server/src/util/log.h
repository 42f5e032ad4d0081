#pragma once
// The server's log: one line per event on standard error, UTC time first.
// Callers never pass secrets, tokens, passwords or procedure inputs.
#include <string_view>

namespace tankora::util {

enum class log_level { debug, info, warning, error };

// Lines below this level are dropped (default: info).
void set_log_level(log_level level);
bool log_enabled(log_level level);
void log(log_level level, std::string_view message);

inline void log_info(std::string_view m) { log(log_level::info, m); }
inline void log_warning(std::string_view m) { log(log_level::warning, m); }
inline void log_error(std::string_view m) { log(log_level::error, m); }

}  // namespace tankora::util

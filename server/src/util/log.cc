/*
 * Writes leveled log lines, each built in full before a shared lock guards the write and flush, so
 * lines from different threads never interleave.
 */
#include "util/log.h"

#include <atomic>
#include <cstdio>
#include <mutex>
#include <string>

#include "util/time.h"

namespace tankora::util {
namespace {

// Atomic so the level can change while other threads log; levels compare by declaration order,
// debug lowest.
std::atomic<log_level> threshold{log_level::info};
std::mutex write_lock;

std::string_view label(log_level level) {
  switch (level) {
    case log_level::debug:
      return "DEBUG";
    case log_level::info:
      return "INFO";
    case log_level::warning:
      return "WARN";
    case log_level::error:
      return "ERROR";
  }
  // Reached only for a value outside the four named levels.
  return "INFO";
}

}  // namespace

void set_log_level(log_level level) { threshold.store(level); }

bool log_enabled(log_level level) { return level >= threshold.load(); }

void log(log_level level, std::string_view message) {
  if (!log_enabled(level)) return;
  std::string line = format_instant(now());
  line += ' ';
  line += label(level);
  line += ' ';
  // One event, one line: embedded line breaks would let text forge log lines.
  for (char c : message) line += (c == '\n' || c == '\r') ? ' ' : c;
  line += '\n';
  std::lock_guard guard(write_lock);
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
}

}  // namespace tankora::util

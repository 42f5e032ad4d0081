#pragma once
// The diagnostic log: records of level warning and error, from GTK, GLib and
// WebKit (the shell's own code writes none), go to standard output and to
// Tankora.log in the application's log folder. Pages have no way to write here.
//
// Line layout (UTC): "[2024-03-01][09:05:07][Gtk][WARN] the message\n".
// The file never grows past the limit: when a line would take it past, the
// file is emptied first and the line starts the new one.
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

namespace tankora {

enum class log_level { error, warn, info, debug, trace };

// Only warning and error records are kept.
constexpr bool log_enabled(log_level level) { return level <= log_level::warn; }

std::string format_log_line(std::chrono::system_clock::time_point at, std::string_view target,
                            log_level level, std::string_view message);

// <XDG data folder>/<identifier>/logs: the XDG base-directory convention for
// per-user application data ($XDG_DATA_HOME, else ~/.local/share), where the
// program also keeps its web view data.
std::filesystem::path log_folder(std::string_view identifier);

// Writes formatted records to a file descriptor (standard output) and to the
// log file. Thread-safe. A file that cannot be opened or written is skipped
// silently: the log never bothers the user.
class log_sink {
 public:
  log_sink(std::filesystem::path file, int console_fd, std::size_t file_limit);
  ~log_sink();
  log_sink(const log_sink&) = delete;
  log_sink& operator=(const log_sink&) = delete;

  void record(log_level level, std::string_view target, std::string_view message,
              std::chrono::system_clock::time_point at = std::chrono::system_clock::now());

 private:
  void write_file(std::string_view line);

  std::mutex mutex_;
  std::filesystem::path path_;
  int console_fd_;
  int file_fd_ = -1;
  std::size_t file_size_ = 0;
  std::size_t limit_;
};

// Routes every GLib log record of this process (GTK's and WebKit's included)
// through the sink. Once per process, before the first window.
void install_glib_log_writer(std::unique_ptr<log_sink> sink);

}  // namespace tankora

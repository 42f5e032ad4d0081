/*
 * Turns GLib log records into timestamped lines and writes them to a console descriptor and to one
 * size-capped file. install_glib_log_writer parks the sink in a process-wide pointer and registers
 * glib_writer. glib_writer maps GLib flags to a log_level, drops what log_enabled rejects, picks
 * out the MESSAGE and GLIB_DOMAIN fields and calls log_sink::record. record formats the line
 * outside the lock, then under the mutex writes it to the console and hands it to write_file,
 * which empties the file whenever the next line would push it past the limit.
 */
#include "diagnostic_log.h"

#include <fcntl.h>
#include <glib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ctime>

namespace tankora {
namespace {

// The trailing return covers a value outside the enumerators, such as one produced by a cast.
std::string_view level_name(log_level level) {
  switch (level) {
    case log_level::error:
      return "ERROR";
    case log_level::warn:
      return "WARN";
    case log_level::info:
      return "INFO";
    case log_level::debug:
      return "DEBUG";
    case log_level::trace:
      return "TRACE";
  }
  return "INFO";
}

// Loops because write may take only part of the buffer. EINTR is retried; any other error or a
// zero-byte write gives up silently and leaves the rest unwritten.
void write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

// CRITICAL folds into error. DEBUG and any other flag become debug, which log_enabled then drops;
// trace never comes from GLib.
log_level from_glib(GLogLevelFlags flags) {
  if (flags & (G_LOG_LEVEL_ERROR | G_LOG_LEVEL_CRITICAL)) return log_level::error;
  if (flags & G_LOG_LEVEL_WARNING) return log_level::warn;
  if (flags & (G_LOG_LEVEL_MESSAGE | G_LOG_LEVEL_INFO)) return log_level::info;
  return log_level::debug;
}

// Set once by install_glib_log_writer and never freed.
log_sink* installed_sink = nullptr;

GLogWriterOutput glib_writer(GLogLevelFlags flags, const GLogField* fields, gsize n_fields,
                             gpointer) {
  const log_level level = from_glib(flags);
  // A dropped record is still reported as handled, so GLib treats it as done.
  if (!log_enabled(level) || installed_sink == nullptr) return G_LOG_WRITER_HANDLED;
  std::string_view target = "tankora";
  std::string_view message;
  for (gsize i = 0; i < n_fields; ++i) {
    const std::string_view key = fields[i].key;
    // A GLogField length of -1 means a NUL-terminated string; otherwise it is a byte count.
    if (fields[i].value == nullptr) continue;
    const auto* value = static_cast<const char*>(fields[i].value);
    const std::string_view text =
        fields[i].length < 0 ? std::string_view(value) : std::string_view(value, fields[i].length);
    if (key == "MESSAGE") message = text;
    // An empty domain keeps the "tankora" target.
    if (key == "GLIB_DOMAIN" && !text.empty()) target = text;
  }
  // When no MESSAGE field came, the line ends in an empty message.
  installed_sink->record(level, target, message);
  return G_LOG_WRITER_HANDLED;
}

}  // namespace

// For example, target "Gtk", level warn and message "x" give the UTC stamp followed by
// "[Gtk][WARN] x" and a newline.
std::string format_log_line(std::chrono::system_clock::time_point at, std::string_view target,
                            log_level level, std::string_view message) {
  const std::time_t seconds = std::chrono::system_clock::to_time_t(at);
  std::tm utc{};
  // gmtime_r yields UTC and needs no shared buffer, so concurrent record calls can format at the
  // same time.
  gmtime_r(&seconds, &utc);
  char stamp[40];
  std::snprintf(stamp, sizeof stamp, "[%04d-%02d-%02d][%02d:%02d:%02d]", utc.tm_year + 1900,
                utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec);
  std::string line = stamp;
  line += '[';
  line += target;
  line += "][";
  line += level_name(level);
  line += "] ";
  line += message;
  line += '\n';
  return line;
}

std::filesystem::path log_folder(std::string_view identifier) {
  return std::filesystem::path(g_get_user_data_dir()) / std::string(identifier) / "logs";
}

// A folder or file that cannot be made leaves file_fd_ at -1, and write_file then skips every
// line.
log_sink::log_sink(std::filesystem::path file, int console_fd, std::size_t file_limit)
    : path_(std::move(file)), console_fd_(console_fd), limit_(file_limit) {
  std::error_code ignored;
  std::filesystem::create_directories(path_.parent_path(), ignored);
  // O_APPEND continues an existing log. fstat seeds file_size_ so the limit counts what is already
  // in the file.
  file_fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  struct stat st {};
  if (file_fd_ >= 0 && ::fstat(file_fd_, &st) == 0)
    file_size_ = static_cast<std::size_t>(st.st_size);
}

log_sink::~log_sink() {
  if (file_fd_ >= 0) ::close(file_fd_);
}

void log_sink::record(log_level level, std::string_view target, std::string_view message,
                      std::chrono::system_clock::time_point at) {
  if (!log_enabled(level)) return;
  const std::string line = format_log_line(at, target, level, message);
  // The lock covers only the writes, so lines from different threads never interleave and reach
  // both outputs in the same order.
  const std::lock_guard lock(mutex_);
  if (console_fd_ >= 0) write_all(console_fd_, line);
  write_file(line);
}

void log_sink::write_file(std::string_view line) {
  if (file_fd_ < 0) return;
  // Example: with limit 1000, size 990 and a 20-byte line, 1010 exceeds 1000, so the file is
  // truncated, the size resets to 0 and the line is written.
  if (file_size_ + line.size() > limit_) {
    // Start over rather than grow: one file, never past the limit. An earlier
    // file that already exceeds it (from another build) is emptied the same way.
    if (::ftruncate(file_fd_, 0) != 0) return;
    file_size_ = 0;
    // A single line longer than the limit is cut to exactly limit bytes and so loses its newline.
    if (line.size() > limit_) line = line.substr(0, limit_);
  }
  write_all(file_fd_, line);
  file_size_ += line.size();
}

void install_glib_log_writer(std::unique_ptr<log_sink> sink) {
  // The sink lives as long as the process: GLib may log from any thread until exit.
  installed_sink = sink.release();
  g_log_set_writer_func(glib_writer, nullptr, nullptr);
}

}  // namespace tankora

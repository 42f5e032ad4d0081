/*
 * Checks the diagnostic log: the fixed line layout, the filter that keeps only warnings and
 * errors, a sink that writes each kept line both to a console descriptor and to a file, the size
 * limit at which the file starts over, and a file path that cannot be opened.
 */
#include "diagnostic_log.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "temp_dir.h"

namespace tankora {
namespace {

using std::chrono::sys_days;
using namespace std::chrono_literals;
using testing::read_bytes;
using testing::temp_dir;
using testing::write_bytes;

TEST(DiagnosticLog, LineLayoutIsUtcWithPaddedFields) {
  struct test_case {
    std::chrono::system_clock::time_point at;
    const char* target;
    log_level level;
    const char* message;
    const char* line;
  };
  // The second case has 999 ms, which the layout drops rather than rounding up; the third has an
  // empty message, which still leaves the space after the level.
  const test_case cases[] = {
      {sys_days{std::chrono::year{2024} / 3 / 1} + 9h + 5min + 7s, "Gtk", log_level::warn,
       "gtk_widget_show: assertion failed",
       "[2024-03-01][09:05:07][Gtk][WARN] gtk_widget_show: assertion failed\n"},
      {sys_days{std::chrono::year{1999} / 12 / 31} + 23h + 59min + 59s + 999ms, "WebKit",
       log_level::error, "boom", "[1999-12-31][23:59:59][WebKit][ERROR] boom\n"},
      {sys_days{std::chrono::year{2025} / 1 / 9}, "tankora", log_level::warn, "",
       "[2025-01-09][00:00:00][tankora][WARN] \n"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(format_log_line(c.at, c.target, c.level, c.message), c.line) << c.message;
  }
}

TEST(DiagnosticLog, KeepsWarningsAndErrorsOnly) {
  EXPECT_TRUE(log_enabled(log_level::error));
  EXPECT_TRUE(log_enabled(log_level::warn));
  EXPECT_FALSE(log_enabled(log_level::info));
  EXPECT_FALSE(log_enabled(log_level::debug));
  EXPECT_FALSE(log_enabled(log_level::trace));

  temp_dir dir;
  // The sink writes its console copy to the pipe's write end, and the test reads that copy after
  // the sink is gone.
  int console[2];
  ASSERT_EQ(pipe(console), 0);
  {
    log_sink sink(dir / "logs/Tankora.log", console[1], 40'000);
    const auto at = sys_days{std::chrono::year{2024} / 5 / 6} + 1h + 2min + 3s;
    sink.record(log_level::info, "GLib", "dropped info", at);
    sink.record(log_level::debug, "GLib", "dropped debug", at);
    sink.record(log_level::warn, "GLib", "kept warning", at);
    sink.record(log_level::error, "GLib", "kept error", at);
  }
  // Closing the write end lets the read return at the end of the data instead of blocking.
  close(console[1]);
  char buffer[512];
  const ssize_t n = read(console[0], buffer, sizeof buffer);
  close(console[0]);
  const std::string expected =
      "[2024-05-06][01:02:03][GLib][WARN] kept warning\n"
      "[2024-05-06][01:02:03][GLib][ERROR] kept error\n";
  EXPECT_EQ(std::string(buffer, n > 0 ? static_cast<std::size_t>(n) : 0), expected);
  EXPECT_EQ(read_bytes(dir / "logs/Tankora.log"), expected);
}

TEST(DiagnosticLog, FileStartsOverInsteadOfPassingTheLimit) {
  const auto at = sys_days{std::chrono::year{2024} / 1 / 1};
  // The 67 message bytes plus the 33 bytes of "[2024-01-01][00:00:00][t][WARN] " and the newline
  // make exactly 100, so 400 lines reach the 40,000-byte limit.
  const std::string line = format_log_line(at, "t", log_level::warn, std::string(67, 'x'));
  ASSERT_EQ(line.size(), 100u);

  struct test_case {
    const char* name;
    std::size_t existing;  // bytes already in the file when the program starts
    int lines;             // lines written by this run
    std::size_t expected;  // file size afterwards
    bool keeps_old;        // the earlier content is still there
  };
  // A line that would take the file past the limit empties it first. With 39,950 bytes, adding 100
  // goes over, so one line leaves 100 bytes; with 39,900, adding 100 lands exactly on the limit,
  // so the line is appended.
  const test_case cases[] = {
      {"fills up to the limit exactly", 0, 400, 40'000, false},
      {"the line after the limit starts a new file", 0, 401, 100, false},
      {"an old file near the limit is emptied when full", 39'950, 1, 100, false},
      {"an old file with room is appended to", 39'900, 1, 40'000, true},
      {"an old oversized file is emptied", 50'000, 2, 200, false},
  };
  for (const auto& c : cases) {
    temp_dir dir;
    const auto file = dir / "Tankora.log";
    if (c.existing > 0) write_bytes(file, std::string(c.existing, 'o'));
    {
      // A console descriptor of -1, so these cases write to the file only.
      log_sink sink(file, -1, 40'000);
      for (int i = 0; i < c.lines; ++i) sink.record(log_level::warn, "t", std::string(67, 'x'), at);
    }
    const std::string content = read_bytes(file);
    EXPECT_EQ(content.size(), c.expected) << c.name;
    EXPECT_LE(content.size(), 40'000u) << c.name;
    EXPECT_EQ(content.find('o') != std::string::npos, c.keeps_old) << c.name;
  }
}

TEST(DiagnosticLog, AFileThatCannotBeOpenedIsSkippedQuietly) {
  temp_dir dir;
  // A regular file sits where the log folder should be, so the log file cannot be opened, yet the
  // console still gets the line.
  write_bytes(dir / "not-a-folder", "x");
  int console[2];
  ASSERT_EQ(pipe(console), 0);
  {
    log_sink sink(dir / "not-a-folder/Tankora.log", console[1], 40'000);
    sink.record(log_level::warn, "t", "still on the console");
  }
  close(console[1]);
  char buffer[256];
  const ssize_t n = read(console[0], buffer, sizeof buffer);
  close(console[0]);
  EXPECT_NE(
      std::string(buffer, n > 0 ? static_cast<std::size_t>(n) : 0).find("still on the console"),
      std::string::npos);
}

}  // namespace
}  // namespace tankora

/*
 * Starts a headless X server as a child process for the window tests and gives its display name,
 * and separately points the GUI libraries' folders and settings at a private directory. The
 * constructor forks, and the child execs Xvfb with -displayfd aimed at a pipe. The parent reads
 * the number Xvfb writes there up to a newline and builds ":N". The destructor terminates and
 * reaps the child. use_private_home only sets this process's environment, so it affects code that
 * reads those variables afterwards.
 */
#include "xvfb_display.h"

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <stdexcept>

namespace tankora::testing {

xvfb_display::xvfb_display() {
  const char* xvfb = "/usr/bin/Xvfb";
  // Checking before forking gives a readable error instead of a child that exits with 127 and a
  // long wait.
  if (access(xvfb, X_OK) != 0) {
    throw std::runtime_error(
        "Xvfb is not installed (/usr/bin/Xvfb): the window tests need it; run "
        "scripts/install-deps.sh");
  }
  int fds[2];
  if (pipe(fds) != 0) throw std::runtime_error("pipe failed");
  pid_ = fork();
  if (pid_ < 0) throw std::runtime_error("fork failed");
  if (pid_ == 0) {
    close(fds[0]);
    const std::string fd = std::to_string(fds[1]);
    // Quiet: Xvfb's start-up chatter would bury the test output.
    freopen("/dev/null", "w", stderr);
    // -displayfd makes Xvfb pick a free display and write its number plus a newline to that
    // inherited descriptor.
    execl(xvfb, "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1920x1080x24", "-nolisten",
          "tcp", "-noreset", static_cast<char*>(nullptr));
    // Reached only if execl fails; _exit avoids running the parent's exit handlers in the child.
    _exit(127);
  }
  // Closing the parent's write end lets read return 0 once Xvfb closes its copy or dies, instead
  // of blocking.
  close(fds[1]);
  std::string number;
  pollfd p{fds[0], POLLIN, 0};
  // The number may arrive in pieces, so reads continue until a newline; each poll waits up to 10
  // s, and a timeout, error or end of file stops the loop.
  while (number.empty() || number.back() != '\n') {
    if (poll(&p, 1, 10'000) <= 0) break;
    char buffer[16];
    const ssize_t n = read(fds[0], buffer, sizeof buffer);
    if (n <= 0) break;
    number.append(buffer, static_cast<std::size_t>(n));
  }
  close(fds[0]);
  // A constructor that throws never reaches the destructor, so the child is stopped and reaped
  // here.
  if (number.empty() || number.back() != '\n') {
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
    throw std::runtime_error("Xvfb did not report a display within 10 s");
  }
  // For example "99\n" becomes ":99".
  number.pop_back();
  name_ = ":" + number;
}

xvfb_display::~xvfb_display() {
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
}

void use_private_home(const std::filesystem::path& home) {
  for (const char* dir : {"data", "cache", "config", "runtime"}) {
    std::filesystem::create_directories(home / dir);
  }
  // The runtime directory is limited to owner access (0700), as the XDG base directory rules
  // require.
  std::filesystem::permissions(home / "runtime", std::filesystem::perms::owner_all);
  setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
  setenv("XDG_CACHE_HOME", (home / "cache").c_str(), 1);
  setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
  setenv("XDG_RUNTIME_DIR", (home / "runtime").c_str(), 1);
  setenv("GSETTINGS_BACKEND", "memory", 1);
  setenv("NO_AT_BRIDGE", "1", 1);
}

}  // namespace tankora::testing

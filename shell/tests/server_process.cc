#include "server_process.h"

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <optional>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <vector>

namespace tankora::testing {

namespace {

using namespace std::chrono_literals;

// Output goes to a file rather than a pipe: nobody has to keep draining it,
// and it is still there to quote when something fails. The child is told to
// end with this process, so a test killed on its time-out leaves no server.
pid_t spawn(const std::vector<std::string>& args, const std::filesystem::path& output) {
  std::vector<char*> argv;
  argv.reserve(args.size() + 1);
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  const int out = open(output.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  const int in = open("/dev/null", O_RDONLY | O_CLOEXEC);
  if (out < 0 || in < 0) {
    if (out >= 0) close(out);
    if (in >= 0) close(in);
    throw std::runtime_error("cannot open " + output.string());
  }
  const pid_t parent = getpid();
  std::fflush(nullptr);  // a child must not repeat our buffered output
  const pid_t pid = fork();
  if (pid == 0) {
    // Only async-signal-safe calls between fork and exec: the parent runs threads.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (getppid() != parent) _exit(127);
    dup2(in, STDIN_FILENO);
    dup2(out, STDOUT_FILENO);
    dup2(out, STDERR_FILENO);
    execv(argv[0], argv.data());
    _exit(127);
  }
  close(out);
  close(in);
  if (pid < 0) throw std::runtime_error("cannot start " + args[0] + ": fork failed");
  return pid;
}

// The exit status, or nothing when the process is still running at the deadline.
std::optional<int> wait_exit(pid_t pid, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) {
      return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    if (std::chrono::steady_clock::now() > deadline) return std::nullopt;
    std::this_thread::sleep_for(10ms);
  }
}

void end(pid_t pid) {
  kill(pid, SIGTERM);
  if (!wait_exit(pid, 5s)) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
  }
}

}  // namespace

server_process::server_process(std::filesystem::path binary, std::filesystem::path pages,
                               std::chrono::seconds start_timeout)
    : binary_(std::move(binary)),
      pages_(std::move(pages)),
      database_("sqlite:" + (dir_ / "t.db").string()) {
  if (access(binary_.c_str(), X_OK) != 0) {
    throw std::runtime_error("tankora-server not found at " + binary_.string());
  }
  seed();
  start(start_timeout);
}

server_process::~server_process() { stop(); }

std::string server_process::output() const { return read_bytes(dir_ / "server.log"); }

void server_process::seed() {
  const auto credentials = dir_ / "creds";
  const auto log = dir_ / "seed.log";
  const pid_t pid = spawn({binary_.string(), "seed-demo", "--database", database_,
                           "--credentials-file", credentials.string()},
                          log);
  const auto status = wait_exit(pid, 120s);
  if (!status) end(pid);
  if (status != 0) {
    throw std::runtime_error("tankora-server seed-demo failed:\n" + read_bytes(log));
  }
  // One account a line: role, e-mail address, password.
  std::istringstream lines(read_bytes(credentials));
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream fields(line);
    std::string role;
    demo_account account;
    if (fields >> role >> account.email >> account.password) accounts_[role] = account;
  }
  if (accounts_.empty()) throw std::runtime_error("seed-demo wrote no demo account");
}

void server_process::start(std::chrono::seconds timeout) {
  pid_ = spawn({binary_.string(), "--listen", "127.0.0.1:0", "--database", database_, "--pages",
                pages_.string(), "--log-level", "warning"},
               dir_ / "server.log");
  const std::regex listening(R"(listening on (http://[\d.]+:\d+))");
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    std::smatch found;
    const std::string text = output();
    if (std::regex_search(text, found, listening)) {
      origin_ = found[1];
      return;
    }
    if (const auto status = wait_exit(pid_, 20ms)) {
      pid_ = -1;
      throw std::runtime_error("tankora-server exited with status " + std::to_string(*status) +
                               ":\n" + output());
    }
    if (std::chrono::steady_clock::now() > deadline) {
      stop();
      throw std::runtime_error("tankora-server did not start:\n" + output());
    }
  }
}

void server_process::stop() {
  if (pid_ > 0) end(pid_);
  pid_ = -1;
}

}  // namespace tankora::testing

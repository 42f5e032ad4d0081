// Start-up cost of the shell next to a bare WebKitGTK window (the floor):
// time from exec to the first page's load event, and the resident memory of
// the program with its web processes at that moment. Runs under its own Xvfb
// against a loopback page; prints medians and the ratios.
//
//   tankora-startup-bench [runs]   (default 7)
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "gtk_wait.h"
#include "temp_dir.h"
#include "test_server.h"
#include "xvfb_display.h"

namespace {

using namespace tankora::testing;

// Parent of every process, from /proc.
std::map<pid_t, pid_t> parents() {
  std::map<pid_t, pid_t> out;
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    const std::string name = entry.path().filename();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream stat(entry.path() / "stat");
    std::string line;
    if (!std::getline(stat, line)) continue;
    const auto close = line.rfind(')');
    if (close == std::string::npos) continue;
    std::istringstream rest(line.substr(close + 2));
    char state = 0;
    pid_t parent = 0;
    rest >> state >> parent;
    out[std::stoi(name)] = parent;
  }
  return out;
}

long rss_kib(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string key;
  while (status >> key) {
    if (key == "VmRSS:") {
      long kib = 0;
      status >> kib;
      return kib;
    }
    status.ignore(1 << 12, '\n');
  }
  return 0;
}

// The program and every process below it (WebKit's web and network processes).
long tree_rss_kib(pid_t root) {
  const auto all = parents();
  std::vector<pid_t> tree = {root};
  for (std::size_t i = 0; i < tree.size(); ++i) {
    for (const auto& [pid, parent] : all) {
      if (parent == tree[i]) tree.push_back(pid);
    }
  }
  long total = 0;
  for (pid_t pid : tree) total += rss_kib(pid);
  return total;
}

struct sample {
  double ms;
  double mib;
};

sample run_once(const std::vector<std::string>& command, test_server& server) {
  const std::size_t before = server.reports().size();
  const auto start = std::chrono::steady_clock::now();
  std::fflush(nullptr);  // a child must not repeat our buffered output
  const pid_t pid = fork();
  if (pid == 0) {
    std::vector<char*> argv;
    argv.reserve(command.size() + 1);
    std::vector<std::string> copy = command;
    for (auto& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    freopen("/dev/null", "w", stdout);
    freopen("/dev/null", "w", stderr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  const bool loaded = pump_until([&] { return server.reports().size() > before; }, 60s);
  const auto elapsed = std::chrono::steady_clock::now() - start;
  const long kib = loaded ? tree_rss_kib(pid) : 0;
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
  pump_for(500ms);  // let the web processes go before the next run
  if (!loaded) return {-1, -1};
  return {std::chrono::duration<double, std::milli>(elapsed).count(),
          static_cast<double>(kib) / 1024.0};
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
  temp_dir home;
  use_private_home(home.path());
  xvfb_display display;
  setenv("DISPLAY", display.name().c_str(), 1);

  test_server server;
  server.page("/",
              "<!doctype html><meta charset='utf-8'><title>bench</title><p>Tankora</p><script>"
              "addEventListener('load', () => fetch('/report', {method: 'POST', body: 'loaded'}));"
              "</script>");
  const std::vector<std::pair<std::string, std::vector<std::string>>> programs = {
      {"bare WebKitGTK window", {TANKORA_BARE_WEBKIT, server.origin() + "/"}},
      {"tankora (shell)", {TANKORA_TEST_HOST, "--production-origin", server.origin()}},
  };
  std::vector<std::pair<double, double>> results;
  for (const auto& [name, command] : programs) {
    run_once(command, server);  // warm the page cache and the data folders
    std::vector<double> ms;
    std::vector<double> mib;
    for (int i = 0; i < runs; ++i) {
      const auto s = run_once(command, server);
      if (s.ms < 0) {
        std::fprintf(stderr, "%s did not load the page within 60 s\n", name.c_str());
        return 1;
      }
      ms.push_back(s.ms);
      mib.push_back(s.mib);
    }
    results.emplace_back(median(ms), median(mib));
    std::printf("%-24s exec→load %7.1f ms   RSS (with web processes) %7.1f MiB   (median of %d)\n",
                name.c_str(), results.back().first, results.back().second, runs);
  }
  std::printf("ratio shell / bare: time %.2f, memory %.2f\n", results[1].first / results[0].first,
              results[1].second / results[0].second);
  return 0;
}

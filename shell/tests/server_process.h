#pragma once
// The real tankora-server for the window tests: a fresh SQLite database in a
// private folder, seeded with the demo organization, served on a loopback
// port with the built client pages. The server is stopped (and the folder
// removed) when this object goes, whatever the test did.
#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <string>

#include "temp_dir.h"

namespace tankora::testing {

struct demo_account {
  std::string email;
  std::string password;
};

class server_process {
 public:
  // Seeds the database and starts the server, waiting until it listens.
  // Throws std::runtime_error with the server's own output when seeding
  // fails or the server does not come up within start_timeout.
  server_process(std::filesystem::path binary, std::filesystem::path pages,
                 std::chrono::seconds start_timeout = std::chrono::seconds(120));
  ~server_process();
  server_process(const server_process&) = delete;
  server_process& operator=(const server_process&) = delete;

  const std::string& origin() const { return origin_; }  // "http://127.0.0.1:PORT"
  // The demo account of a role code; throws std::out_of_range when the demo
  // has none.
  const demo_account& account(const std::string& role) const { return accounts_.at(role); }
  // What the server wrote so far (its log level is warning).
  std::string output() const;

 private:
  void seed();
  void start(std::chrono::seconds timeout);
  void stop();

  temp_dir dir_;
  std::filesystem::path binary_;
  std::filesystem::path pages_;
  std::string database_;
  std::map<std::string, demo_account> accounts_;
  pid_t pid_ = -1;
  std::string origin_;
};

}  // namespace tankora::testing

/*
 * Runs the program's three commands from parsed settings. Each one opens the database through a
 * helper that also migrates the schema, and then builds an identity service. Serving first settles
 * the port and the public origin, then registers the procedures and wires a dispatcher whose token
 * check loads the caller from the database. It then runs the HTTP server until that returns.
 * Seeding writes the demo accounts to a file only its owner can read, and the outbox command
 * prints one stored mail.
 */
#include "app/commands.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <thread>

#include "app/demo_seed.h"
#include "domain/access/members.h"
#include "domain/procedures.h"
#include "http/server.h"
#include "identity/service.h"
#include "rpc/dispatcher.h"
#include "storage/database.h"
#include "util/log.h"
#include "util/secrets.h"

namespace tankora::app {
namespace {

// Any name other than the three checked, "info" included, yields info.
util::log_level level_of(const std::string& name) {
  if (name == "debug") return util::log_level::debug;
  if (name == "warning") return util::log_level::warning;
  if (name == "error") return util::log_level::error;
  return util::log_level::info;
}

identity::settings identity_settings(const settings& s, const std::string& origin) {
  identity::settings out;
  out.public_origin = origin;
  out.smtp = {s.smtp_url, s.smtp_username, s.smtp_password, s.smtp_from};
  out.google = {s.google_client_id, s.google_client_secret};
  out.apple = {s.apple_client_id, s.apple_client_secret};
  return out;
}

// Port 0 asks for any free port; it is chosen here, before anything is built,
// so that the public origin and every component agree on it.
unsigned short concrete_port(const std::string& host, unsigned short port) {
  if (port != 0) return port;
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) throw std::runtime_error("cannot open a socket to find a free port");
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = 0;
  // Only a numeric IPv4 host is probed as given; for "::" or a host name, the free port is looked
  // up on loopback instead.
  if (::inet_pton(AF_INET, host.c_str(), &address.sin_addr) != 1)
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  // Binding to port 0 lets the kernel choose; getsockname reads the chosen port back in network
  // byte order.
  if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    ::close(fd);
    throw std::runtime_error("cannot find a free port on " + host);
  }
  ::close(fd);
  return ntohs(address.sin_port);
}

std::string origin_of(const std::string& host, unsigned short port) {
  bool ipv6 = host.find(':') != std::string::npos;
  std::string shown = host == "0.0.0.0" ? "127.0.0.1"
                      : host == "::"    ? "[::1]"
                      : ipv6            ? "[" + host + "]"
                                        : host;
  return "http://" + shown + ":" + std::to_string(port);
}

std::unique_ptr<storage::database> open_database(const settings& s, int pool_size) {
  auto db = storage::open(s.database, pool_size);
  db->migrate();
  return db;
}

// Written so that only the owner can read it: the file holds passwords.
void write_credentials(const std::string& path, const std::vector<demo_account>& accounts,
                       const std::string& password) {
  auto folder = std::filesystem::path(path).parent_path();
  if (!folder.empty()) std::filesystem::create_directories(folder);
  // The 0600 mode given to open applies only when the file is created, so the fchmod that follows
  // narrows a file that already existed. O_TRUNC drops its old contents.
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) throw std::runtime_error("cannot write " + path);
  ::fchmod(fd, 0600);
  std::string text;
  // One line per account: role, e-mail and the shared password.
  for (const auto& a : accounts) text += a.role + " " + a.email + " " + password + "\n";
  auto written = ::write(fd, text.data(), text.size());
  ::close(fd);
  // The length is checked only after the descriptor is closed, so it is closed on both paths.
  if (written != static_cast<ssize_t>(text.size()))
    throw std::runtime_error("cannot write " + path);
}

}  // namespace

int run_server(const settings& s) {
  util::set_log_level(level_of(s.log_level));
  auto port = concrete_port(s.listen_host, s.listen_port);
  auto origin = s.public_origin.empty() ? origin_of(s.listen_host, port) : s.public_origin;
  // hardware_concurrency may report 0, so the default is never below 2 threads.
  int threads = s.threads > 0 ? s.threads
                              : std::max(2, static_cast<int>(std::thread::hardware_concurrency()));

  // The pool gets two connections more than there are request threads.
  auto db = open_database(s, threads + 2);
  identity::service identity(*db, identity_settings(s, origin));

  rpc::registry procedures;
  domain::register_all(procedures);
  std::string platform_admin_email = s.platform_admin_email;
  // The admin e-mail is lowercased once here, not on each request. The lambda below captures it,
  // db and identity by reference; all three are declared before the dispatcher and so outlive it.
  std::transform(platform_admin_email.begin(), platform_admin_email.end(),
                 platform_admin_email.begin(), [](unsigned char c) { return std::tolower(c); });
  rpc::dispatcher dispatcher(procedures, *db, identity, rpc::service_config{origin},
                             [&](std::string_view token) -> std::optional<rpc::caller> {
                               auto user_id = identity.user_for_token(token);
                               // A token that maps to no user gives no caller.
                               if (!user_id) return std::nullopt;
                               rpc::caller who;
                               db->read([&](storage::session& session) {
                                 who = domain::access::load_caller(session, *user_id,
                                                                   platform_admin_email);
                               });
                               return who;
                             });

  http::settings web;
  web.host = s.listen_host;
  web.port = port;
  web.pages_dir = s.pages;
  web.public_origin = origin;
  web.threads = threads;
  http::server server(web, dispatcher, identity);
  util::log_info("serving " + origin + " with " + std::to_string(threads) + " threads");
  // run() blocks, and the database is closed only after it returns.
  server.run();
  util::log_info("stopping: closing the database");
  db->close();
  return 0;
}

int run_seed_demo(const settings& s) {
  auto db = open_database(s, 2);
  identity::service identity(*db, identity_settings(s, s.public_origin));
  // Without a configured password a random one is generated; it is then shown only on standard
  // output and in the credentials file.
  std::string password = s.demo_password.empty() ? util::random_token(12) : s.demo_password;
  auto outcome = seed_demo(*db, identity, password, s.history_days);
  // A database that already has an organization gets no writes, and no credentials file is
  // written.
  if (!outcome.seeded) {
    std::cout << "The database already holds an organization; nothing was seeded.\n";
    return 0;
  }
  write_credentials(s.credentials_file, outcome.accounts, password);
  std::cout << "Demo organization seeded. Accounts (password shown once, also in "
            << s.credentials_file << "):\n";
  for (const auto& a : outcome.accounts) std::cout << "  " << a.role << "  " << a.email << "\n";
  std::cout << "  password: " << password << "\n";
  db->close();
  return 0;
}

int run_mail_outbox(const settings& s) {
  auto db = open_database(s, 1);
  identity::service identity(*db, identity_settings(s, s.public_origin));
  auto mail = identity.last_mail_to(s.mail_to);
  // The database is closed before the result is checked, so both exit paths release it.
  db->close();
  if (!mail) {
    std::cerr << "no mail for " << s.mail_to << "\n";
    return 1;
  }
  // The mail's two parts, separated by a blank line.
  std::cout << mail->first << "\n\n" << mail->second << "\n";
  return 0;
}

}  // namespace tankora::app

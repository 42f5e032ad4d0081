#pragma once
// The server's settings: command-line flags, each with an environment
// variable of the same meaning (the flag wins). Secrets are best given through
// the environment so that they do not show in the process list.
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tankora::app {

struct settings {
  std::string command = "serve";  // serve, seed-demo, mail-outbox, help
  std::string listen_host = "127.0.0.1";
  unsigned short listen_port = 8080;
  std::string database = "sqlite:data/tankora.db";
  std::string pages = "out";
  std::string public_origin;  // empty: http://<listen address>
  int threads = 0;
  std::string log_level = "info";

  std::string smtp_url;
  std::string smtp_username;
  std::string smtp_password;
  std::string smtp_from = "Tankora <no-reply@tankora.localhost>";
  std::string google_client_id;
  std::string google_client_secret;
  std::string apple_client_id;
  std::string apple_client_secret;
  std::string platform_admin_email;

  // seed-demo
  std::string credentials_file = "data/demo-credentials.txt";
  std::string demo_password;  // empty: generated
  int history_days = 90;      // days of worked shifts before today
  // mail-outbox
  std::string mail_to;
};

struct parse_outcome {
  std::optional<settings> values;
  std::string problem;  // set when values is empty
};

// `environment` looks a variable up (getenv in the program, a table in tests).
parse_outcome parse_settings(
    const std::vector<std::string>& arguments,
    const std::function<std::optional<std::string>(const char*)>& environment);

std::string help_text();

}  // namespace tankora::app

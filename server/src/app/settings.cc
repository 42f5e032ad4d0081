/*
 * Parses the server settings from environment variables and command-line arguments. One static
 * table pairs each flag with its variable, its help line and an apply function. That function
 * validates the text, stores it in the settings and returns a problem message, empty on success.
 * parse_settings applies the table to the environment first and then to the arguments, so a flag
 * overrides its variable, and help_text prints from the same table.
 */
#include "app/settings.h"

#include <charconv>
#include <functional>

namespace tankora::app {
namespace {

struct option {
  const char* flag;
  const char* variable;  // nullptr: no environment equivalent
  const char* help;
  std::function<std::string(settings&, const std::string&)> apply;  // returns a problem or ""
};

std::string set_listen(settings& s, const std::string& value) {
  // The last colon splits host from port, so IPv6 hosts work: "[::1]:8080" gives host ::1 and port
  // 8080. A leading colon, as in ":8080", or no colon, as in "8080", is refused.
  auto colon = value.rfind(':');
  if (colon == std::string::npos || colon == 0) return "--listen must be HOST:PORT";
  unsigned port = 0;
  const char* first = value.data() + colon + 1;
  const char* last = value.data() + value.size();
  auto [ptr, ec] = std::from_chars(first, last, port);
  // from_chars must consume the rest of the text, and the value must fit in 16 bits, so "8080x"
  // and "70000" are refused.
  if (ec != std::errc{} || ptr != last || port > 65535) return "--listen has an invalid port";
  s.listen_host = value.substr(0, colon);
  // Brackets are stripped only around a non-empty host, so "[]" stays as given.
  if (s.listen_host.size() > 2 && s.listen_host.front() == '[' && s.listen_host.back() == ']')
    s.listen_host = s.listen_host.substr(1, s.listen_host.size() - 2);
  s.listen_port = static_cast<unsigned short>(port);
  return "";
}

std::string set_threads(settings& s, const std::string& value) {
  int n = 0;
  auto [ptr, ec] = std::from_chars(value.data(), value.data() + value.size(), n);
  // 0 is accepted and left for run_server to replace with the core count, at least 2.
  if (ec != std::errc{} || ptr != value.data() + value.size() || n < 0 || n > 256)
    return "--threads must be a number from 0 to 256";
  s.threads = n;
  return "";
}

std::string set_history_days(settings& s, const std::string& value) {
  int n = 0;
  auto [ptr, ec] = std::from_chars(value.data(), value.data() + value.size(), n);
  if (ec != std::errc{} || ptr != value.data() + value.size() || n < 0 || n > 3650)
    return "--history-days must be a number from 0 to 3650";
  s.history_days = n;
  return "";
}

std::string set_database(settings& s, const std::string& value) {
  // rfind(prefix, 0) == 0 tests whether the value starts with that prefix.
  if (value.rfind("sqlite:", 0) != 0 && value.rfind("postgresql://", 0) != 0 &&
      value.rfind("postgres://", 0) != 0)
    return "--database must be sqlite:PATH or postgresql://...";
  s.database = value;
  return "";
}

std::string set_origin(settings& s, const std::string& value) {
  if (value.rfind("http://", 0) != 0 && value.rfind("https://", 0) != 0)
    return "--public-origin must start with http:// or https://";
  auto rest = value.substr(value.find("//") + 2);
  if (rest.empty() || rest.find('/') != std::string::npos)
    return "--public-origin must be an origin without a path, e.g. https://app.example.com";
  s.public_origin = value;
  return "";
}

std::string set_level(settings& s, const std::string& value) {
  if (value != "debug" && value != "info" && value != "warning" && value != "error")
    return "--log-level must be debug, info, warning or error";
  s.log_level = value;
  return "";
}

// One instance per field, through a pointer to member, for settings taken as given with no check.
template <std::string settings::*field>
std::string set_text(settings& s, const std::string& value) {
  s.*field = value;
  return "";
}

// The order of this table is the order in which the environment is applied and the order of the
// help text.
const std::vector<option>& options() {
  static const std::vector<option> table{
      {"--listen", "TANKORA_LISTEN",
       "HOST:PORT to listen on (default 127.0.0.1:8080; port 0 picks a free port)", set_listen},
      {"--database", "TANKORA_DATABASE",
       "sqlite:PATH or postgresql://USER@HOST:PORT/DB (default sqlite:data/tankora.db)",
       set_database},
      {"--pages", "TANKORA_PAGES", "folder of the built client pages (default out)",
       set_text<&settings::pages>},
      {"--public-origin", "TANKORA_PUBLIC_ORIGIN",
       "origin the pages are reached at, e.g. https://tankora.example.com (default "
       "http://<listen>)",
       set_origin},
      {"--threads", "TANKORA_THREADS", "request threads (default: number of cores, at least 2)",
       set_threads},
      {"--log-level", "TANKORA_LOG_LEVEL", "debug, info, warning or error (default info)",
       set_level},
      {"--smtp-url", "TANKORA_SMTP_URL",
       "smtp://HOST:587 or smtps://HOST:465; unset: mail stays in the outbox and the log",
       set_text<&settings::smtp_url>},
      {"--smtp-username", "TANKORA_SMTP_USERNAME", "SMTP user name",
       set_text<&settings::smtp_username>},
      {"--smtp-password", "TANKORA_SMTP_PASSWORD",
       "SMTP password (prefer the environment variable)", set_text<&settings::smtp_password>},
      {"--smtp-from", "TANKORA_SMTP_FROM", "sender of outgoing mail",
       set_text<&settings::smtp_from>},
      {"--google-client-id", "TANKORA_GOOGLE_CLIENT_ID", "Google sign-in client id",
       set_text<&settings::google_client_id>},
      {"--google-client-secret", "TANKORA_GOOGLE_CLIENT_SECRET",
       "Google sign-in client secret (prefer the environment variable)",
       set_text<&settings::google_client_secret>},
      {"--apple-client-id", "TANKORA_APPLE_CLIENT_ID", "Apple sign-in client id",
       set_text<&settings::apple_client_id>},
      {"--apple-client-secret", "TANKORA_APPLE_CLIENT_SECRET",
       "Apple sign-in client secret (prefer the environment variable)",
       set_text<&settings::apple_client_secret>},
      {"--platform-admin-email", "TANKORA_PLATFORM_ADMIN_EMAIL",
       "e-mail of the account made platform administrator when it signs in",
       set_text<&settings::platform_admin_email>},
      {"--credentials-file", "TANKORA_DEMO_CREDENTIALS_FILE",
       "seed-demo: where the demo accounts are written (default data/demo-credentials.txt)",
       set_text<&settings::credentials_file>},
      {"--demo-password", "TANKORA_DEMO_PASSWORD",
       "seed-demo: password of the demo accounts (default: generated)",
       set_text<&settings::demo_password>},
      {"--history-days", "TANKORA_DEMO_HISTORY_DAYS",
       "seed-demo: days of worked shifts before today (default 90; 0: none)", set_history_days},
      {"--to", nullptr, "mail-outbox: recipient whose last mail is printed",
       set_text<&settings::mail_to>},
  };
  return table;
}

}  // namespace

parse_outcome parse_settings(
    const std::vector<std::string>& arguments,
    const std::function<std::optional<std::string>(const char*)>& environment) {
  settings s;
  for (const auto& o : options()) {
    // Options without a variable, such as --to, can only come from the arguments.
    if (o.variable == nullptr) continue;
    // An empty variable counts as unset. A bad one stops parsing, with the variable's name added
    // to the problem.
    if (auto value = environment(o.variable); value && !value->empty()) {
      if (auto problem = o.apply(s, *value); !problem.empty())
        return {std::nullopt, problem + " (from " + o.variable + ")"};
    }
  }
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    // Help stops parsing at once, so arguments after it are never checked.
    if (argument == "--help" || argument == "-h" || argument == "help") {
      s.command = "help";
      return {s, ""};
    }
    // A bare word must be one of the three commands, and if several are given the last one wins.
    if (argument.rfind("--", 0) != 0) {
      if (argument != "serve" && argument != "seed-demo" && argument != "mail-outbox")
        return {std::nullopt, "unknown command: " + argument + " (see --help)"};
      s.command = argument;
      continue;
    }
    std::string name = argument;
    std::optional<std::string> value;
    // --name=VALUE carries its value inline. Otherwise the next argument is taken as the value
    // whatever it looks like, so "--pages --threads" sets pages to "--threads".
    if (auto equals = argument.find('='); equals != std::string::npos) {
      name = argument.substr(0, equals);
      value = argument.substr(equals + 1);
    }
    const option* known = nullptr;
    for (const auto& o : options())
      if (name == o.flag) known = &o;
    if (known == nullptr) return {std::nullopt, "unknown option: " + name + " (see --help)"};
    if (!value) {
      if (i + 1 >= arguments.size()) return {std::nullopt, name + " needs a value"};
      value = arguments[++i];
    }
    // A failing flag returns its own problem with no source suffix, unlike the environment.
    if (auto problem = known->apply(s, *value); !problem.empty()) return {std::nullopt, problem};
  }
  // Checked after every argument, so --to may come before or after the command.
  if (s.command == "mail-outbox" && s.mail_to.empty())
    return {std::nullopt, "mail-outbox needs --to EMAIL"};
  return {s, ""};
}

// Every table entry is listed with VALUE and, when it has one, its variable in brackets. --help is
// added by hand because it is not in the table.
std::string help_text() {
  std::string text =
      "Usage: tankora-server [serve|seed-demo|mail-outbox] [options]\n\n"
      "Commands:\n"
      "  serve        serve the pages, the operations service and sign-in (default)\n"
      "  seed-demo    fill an empty database with the demo organization\n"
      "  mail-outbox  print the last mail queued for --to (development)\n\n"
      "Options (each also read from the environment variable shown):\n";
  for (const auto& o : options()) {
    text += "  ";
    text += o.flag;
    text += " VALUE";
    if (o.variable != nullptr) {
      text += "  [";
      text += o.variable;
      text += "]";
    }
    text += "\n      ";
    text += o.help;
    text += "\n";
  }
  text += "  --help\n      this text\n";
  return text;
}

}  // namespace tankora::app

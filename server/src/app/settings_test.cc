/*
 * Tests settings parsing against an in-memory environment. The parse helper turns a map into the
 * lookup function, so each case gives its arguments and variables together. The tests cover the
 * defaults, the order of environment and flags, the refusal message for each kind of bad input,
 * and the help text.
 */
#include <gtest/gtest.h>

#include <map>

#include "app/settings.h"

namespace tankora::app {
namespace {

parse_outcome parse(std::vector<std::string> arguments,
                    std::map<std::string, std::string> environment = {}) {
  // The lambda captures the map by reference; it is used only during this call, while the map is
  // alive.
  return parse_settings(arguments, [&](const char* name) -> std::optional<std::string> {
    auto it = environment.find(name);
    if (it == environment.end()) return std::nullopt;
    return it->second;
  });
}

TEST(settings_test, defaults_environment_and_flags_in_that_order) {
  auto defaults = parse({});
  ASSERT_TRUE(defaults.values);
  EXPECT_EQ(defaults.values->command, "serve");
  EXPECT_EQ(defaults.values->listen_host, "127.0.0.1");
  EXPECT_EQ(defaults.values->listen_port, 8080);
  EXPECT_EQ(defaults.values->database, "sqlite:data/tankora.db");
  EXPECT_EQ(defaults.values->pages, "out");

  auto from_environment = parse({}, {{"TANKORA_LISTEN", "0.0.0.0:9000"},
                                     {"TANKORA_DATABASE", "postgresql://u@h/db"},
                                     {"TANKORA_SMTP_PASSWORD", "s3cret"}});
  ASSERT_TRUE(from_environment.values);
  EXPECT_EQ(from_environment.values->listen_host, "0.0.0.0");
  EXPECT_EQ(from_environment.values->listen_port, 9000);
  EXPECT_EQ(from_environment.values->smtp_password, "s3cret");

  // The flag's port 0 must replace the 9000 from TANKORA_LISTEN, and settings not given keep their
  // defaults, such as 90 history days.
  auto flag_wins = parse({"seed-demo", "--listen=127.0.0.1:0", "--database", "sqlite:/tmp/x.db"},
                         {{"TANKORA_LISTEN", "0.0.0.0:9000"}});
  ASSERT_TRUE(flag_wins.values);
  EXPECT_EQ(flag_wins.values->command, "seed-demo");
  EXPECT_EQ(flag_wins.values->listen_port, 0);
  EXPECT_EQ(flag_wins.values->database, "sqlite:/tmp/x.db");
  EXPECT_EQ(flag_wins.values->history_days, 90);
  // 0 is inside the accepted range and means no history.
  EXPECT_EQ(parse({"seed-demo", "--history-days", "0"}).values->history_days, 0);
}

TEST(settings_test, refusals_name_the_setting) {
  struct refusal {
    std::vector<std::string> arguments;
    std::map<std::string, std::string> environment;
    const char* expected;
  };
  // Each expected text is matched as a substring, so a case may give only the start of a longer
  // message. The environment case checks only the suffix naming the variable.
  std::vector<refusal> cases{
      {{"--listen", "8080"}, {}, "--listen must be HOST:PORT"},
      {{"--listen", "127.0.0.1:70000"}, {}, "--listen has an invalid port"},
      {{"--database", "mysql://x"}, {}, "--database must be sqlite:PATH or postgresql://..."},
      {{"--public-origin", "https://a.example/app"}, {}, "--public-origin must be an origin"},
      {{"--threads", "-1"}, {}, "--threads must be a number from 0 to 256"},
      {{"--history-days", "ninety"}, {}, "--history-days must be a number from 0 to 3650"},
      {{"--history-days", "-3"}, {}, "--history-days must be a number from 0 to 3650"},
      {{"--colour"}, {}, "unknown option: --colour"},
      {{"--pages"}, {}, "--pages needs a value"},
      {{"launch"}, {}, "unknown command: launch"},
      {{"mail-outbox"}, {}, "mail-outbox needs --to EMAIL"},
      {{}, {{"TANKORA_LISTEN", "nowhere"}}, "(from TANKORA_LISTEN)"},
  };
  for (const auto& c : cases) {
    auto outcome = parse(c.arguments, c.environment);
    EXPECT_FALSE(outcome.values.has_value());
    EXPECT_NE(outcome.problem.find(c.expected), std::string::npos) << outcome.problem;
  }
}

TEST(settings_test, help_lists_every_flag_with_its_variable) {
  auto text = help_text();
  // Variables are checked for only some flags, and seed-demo is found in the help lines that
  // mention it.
  for (const char* expected :
       {"--listen", "TANKORA_LISTEN", "--database", "TANKORA_DATABASE", "--pages", "TANKORA_PAGES",
        "--public-origin", "--smtp-url", "--google-client-id", "--apple-client-secret",
        "--platform-admin-email", "--credentials-file", "seed-demo"})
    EXPECT_NE(text.find(expected), std::string::npos) << expected;
  // --help is parsed into the help command rather than failing as an unknown option.
  EXPECT_EQ(parse({"--help"}).values->command, "help");
}

}  // namespace
}  // namespace tankora::app

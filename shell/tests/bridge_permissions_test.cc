/*
 * Runs decide over a table of window label, page origin and command name, all against one grant
 * for the main window, and checks the refusal text for each kind of refusal.
 */
#include "bridge_permissions.h"

#include <gtest/gtest.h>

namespace tankora {
namespace {

// One window label and two origins; the rows show that each is compared as a whole, case-sensitive
// string.
const bridge_grant grant{.window_label = "main",
                         .production_origin = "https://app.tankora.example",
                         .scheme_origin = "tankora://localhost"};

TEST(BridgePermissions, DecidesByWindowOriginAndCommand) {
  struct test_case {
    const char* window;
    const char* origin;
    const char* command;
    bridge_decision expected;
  };
  using enum bridge_decision;
  // Each refused row differs from an allowed call in one value, so it shows which check catches
  // it: a different case, an added port, another scheme or host, "null", an empty string or a
  // trailing space are all mismatches.
  const test_case cases[] = {
      // Every command, from both trusted origins, in the main window.
      {"main", "https://app.tankora.example", "save_file", allowed},
      {"main", "https://app.tankora.example", "ask", allowed},
      {"main", "https://app.tankora.example", "confirm", allowed},
      {"main", "https://app.tankora.example", "message", allowed},
      {"main", "https://app.tankora.example", "open", allowed},
      {"main", "https://app.tankora.example", "save", allowed},
      {"main", "tankora://localhost", "save_file", allowed},
      {"main", "tankora://localhost", "message", allowed},
      // Other windows get nothing, whatever the origin.
      {"other", "https://app.tankora.example", "save_file", wrong_window},
      {"other", "tankora://localhost", "message", wrong_window},
      {"", "https://app.tankora.example", "confirm", wrong_window},
      {"Main", "https://app.tankora.example", "confirm", wrong_window},
      // Other origins in the main window get nothing either.
      {"main", "https://evil.example", "save_file", wrong_origin},
      {"main", "http://app.tankora.example", "save_file", wrong_origin},
      {"main", "https://app.tankora.example:8443", "message", wrong_origin},
      {"main", "null", "message", wrong_origin},
      {"main", "", "message", wrong_origin},
      {"main", "tankora://other", "save_file", wrong_origin},
      // Unknown names, including the log's and near misses, are refused.
      {"main", "https://app.tankora.example", "unknown", unknown_command},
      {"main", "https://app.tankora.example", "log", unknown_command},
      {"main", "https://app.tankora.example", "plugin:log|log", unknown_command},
      {"main", "https://app.tankora.example", "Save_file", unknown_command},
      {"main", "https://app.tankora.example", "", unknown_command},
      {"main", "tankora://localhost", "save_file ", unknown_command},
  };
  // The table has no row names, so the three values are printed on a failure.
  for (const auto& c : cases) {
    EXPECT_EQ(decide(grant, c.window, c.origin, c.command), c.expected)
        << c.window << " | " << c.origin << " | " << c.command;
  }
}

TEST(BridgePermissions, RefusalsNameTheCommand) {
  // Each text has the form "command <name> …", and the unknown-command text is the same one the
  // dispatcher test expects for a name missing from the table.
  EXPECT_EQ(refusal_text(bridge_decision::unknown_command, "unknown"), "command unknown not found");
  EXPECT_EQ(refusal_text(bridge_decision::wrong_origin, "save_file"),
            "command save_file not allowed for this page");
  EXPECT_EQ(refusal_text(bridge_decision::wrong_window, "message"),
            "command message not allowed in this window");
}

}  // namespace
}  // namespace tankora

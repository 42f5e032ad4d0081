/*
 * Decides whether a bridge call may run, and words the refusal the page sees.
 */
#include "bridge_permissions.h"

#include <algorithm>
#include <array>

namespace tankora {

bool is_bridge_command(std::string_view command) {
  constexpr std::array<std::string_view, 6> commands = {"save_file", "ask",  "confirm",
                                                        "message",   "open", "save"};
  return std::ranges::find(commands, command) != commands.end();
}

bridge_decision decide(const bridge_grant& grant, std::string_view window_label,
                       std::string_view origin, std::string_view command) {
  // Checks run window, then origin, then command, so an unknown command from a foreign page is
  // reported as a wrong origin.
  if (window_label != grant.window_label) return bridge_decision::wrong_window;
  // An empty origin is refused even though production_origin is empty before setup(), so the empty
  // grant field never matches.
  if (origin.empty() || (origin != grant.production_origin && origin != grant.scheme_origin)) {
    return bridge_decision::wrong_origin;
  }
  if (!is_bridge_command(command)) return bridge_decision::unknown_command;
  return bridge_decision::allowed;
}

std::string refusal_text(bridge_decision decision, std::string_view command) {
  const std::string name(command);
  switch (decision) {
    case bridge_decision::allowed:
      return {};
    case bridge_decision::wrong_window:
      return "command " + name + " not allowed in this window";
    case bridge_decision::wrong_origin:
      return "command " + name + " not allowed for this page";
    case bridge_decision::unknown_command:
      // This is the same text the dispatcher gives for a name missing from its table.
      return "command " + name + " not found";
  }
  return "command " + name + " not allowed";
}

}  // namespace tankora

#pragma once
// Who may run which native command through the page bridge.
//
// Only the window "main" has the bridge. Within it, only the top page of the
// production origin or of the program's own scheme (the embedded page set)
// is answered; a page of any other origin the window may come to show, and
// every frame inside a page, gets no native command. The commands are the
// shell's own `save_file` and the dialog commands ask, confirm, message, open
// and save; any other name is refused. The diagnostic log has no command.
#include <string>
#include <string_view>

namespace tankora {

enum class bridge_decision { allowed, wrong_window, wrong_origin, unknown_command };

struct bridge_grant {
  std::string window_label;       // the one window with the bridge
  std::string production_origin;  // normalised, as parse_web_origin() gives it
  std::string scheme_origin;      // "tankora://localhost"
};

bool is_bridge_command(std::string_view command);

bridge_decision decide(const bridge_grant& grant, std::string_view window_label,
                       std::string_view origin, std::string_view command);

// The text a refused page sees.
std::string refusal_text(bridge_decision decision, std::string_view command);

}  // namespace tankora

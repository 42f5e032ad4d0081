/*
 * Parses one relay message into a bridge_call and serialises one outcome into the reply text the
 * relay reads back.
 */
#include "bridge_message.h"

namespace tankora {

result<bridge_call> parse_bridge_call(std::string_view json) {
  boost::system::error_code ec;
  boost::json::value v = boost::json::parse(json, ec);
  if (ec || !v.is_object()) return failure{"malformed bridge message"};
  auto& o = v.get_object();
  const auto* origin = o.if_contains("origin");
  const auto* name = o.if_contains("name");
  if (origin == nullptr || !origin->is_string() || name == nullptr || !name->is_string()) {
    return failure{"malformed bridge message"};
  }
  bridge_call call{std::string(origin->get_string()), std::string(name->get_string()), {}};
  // Absent and null args both become an empty object, so handlers always receive an object.
  if (auto* args = o.if_contains("args"); args != nullptr && !args->is_null()) {
    if (!args->is_object()) return failure{"command arguments must be an object"};
    call.args = std::move(args->get_object());
  }
  return call;
}

std::string reply_envelope(const result<boost::json::value>& outcome) {
  boost::json::object reply;
  // Exactly one of value and error is written, chosen by ok. The call id is added by the relay
  // script, not here.
  reply["ok"] = outcome.ok();
  if (outcome.ok()) {
    reply["value"] = outcome.value();
  } else {
    reply["error"] = outcome.error();
  }
  return boost::json::serialize(reply);
}

}  // namespace tankora

#pragma once
// The wire between the relay script and the native side. The relay (running
// in its own script world, top frame only) posts one JSON text per call:
//   {"origin": "<location.origin>", "name": "<command>", "args": {...}}
// and gets back one JSON text:
//   {"ok": true, "value": <result>}   or   {"ok": false, "error": "<text>"}
#include <boost/json.hpp>

#include <string>
#include <string_view>

#include "result.h"

namespace tankora {

struct bridge_call {
  std::string origin;
  std::string name;
  boost::json::object args;
};

result<bridge_call> parse_bridge_call(std::string_view json);

std::string reply_envelope(const result<boost::json::value>& outcome);

}  // namespace tankora

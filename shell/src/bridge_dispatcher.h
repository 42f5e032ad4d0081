#pragma once
// The table of native commands the page bridge can reach. Handlers run on the
// GTK main thread, may answer later (after a dialog closes), and answer each
// call exactly once through their bridge_reply.
#include <boost/json.hpp>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "result.h"

namespace tankora {

// One call's answer. Copies share the call: the first resolve/reject wins and
// later ones are ignored; if every copy is dropped unanswered, the page gets
// a rejection instead of a promise that never settles.
class bridge_reply {
 public:
  using send_fn = std::function<void(result<boost::json::value>)>;
  explicit bridge_reply(send_fn send);

  void resolve(boost::json::value value) const;
  void reject(std::string text) const;

 private:
  struct state;
  std::shared_ptr<state> state_;
};

using bridge_handler =
    std::function<void(const boost::json::object& args, const bridge_reply& reply)>;

class bridge_dispatcher {
 public:
  // False (and the table unchanged) when the name is already taken.
  bool add(std::string name, bridge_handler handler);
  bool has(std::string_view name) const;

  // Runs the named handler. Never throws: an unknown name or a handler that
  // throws becomes a rejection for the page.
  void dispatch(std::string_view name, const boost::json::object& args,
                const bridge_reply& reply) const noexcept;

 private:
  std::map<std::string, bridge_handler, std::less<>> handlers_;
};

}  // namespace tankora

/*
 * Holds the command table and the one-shot answer shared by every copy of a bridge_reply.
 * dispatch() looks a name up and runs its handler, turning a missing name or a thrown exception
 * into a rejection.
 */
#include "bridge_dispatcher.h"

namespace tankora {

struct bridge_reply::state {
  send_fn send;
  bool answered = false;

  void answer(result<boost::json::value> outcome) {
    if (answered) return;
    answered = true;
    send(std::move(outcome));
  }
  // Runs when the last copy of the reply goes away unanswered; an empty send function is skipped.
  ~state() {
    if (!answered && send) send(failure{"command ended without an answer"});
  }
  state(send_fn s) : send(std::move(s)) {}
  state(const state&) = delete;
  state& operator=(const state&) = delete;
};

bridge_reply::bridge_reply(send_fn send) : state_(std::make_shared<state>(std::move(send))) {}

void bridge_reply::resolve(boost::json::value value) const { state_->answer(std::move(value)); }

void bridge_reply::reject(std::string text) const { state_->answer(failure{std::move(text)}); }

bool bridge_dispatcher::add(std::string name, bridge_handler handler) {
  // emplace leaves an existing entry untouched, so the first handler added for a name stays.
  return handlers_.emplace(std::move(name), std::move(handler)).second;
}

bool bridge_dispatcher::has(std::string_view name) const { return handlers_.contains(name); }

void bridge_dispatcher::dispatch(std::string_view name, const boost::json::object& args,
                                 const bridge_reply& reply) const noexcept {
  try {
    const auto it = handlers_.find(name);
    if (it == handlers_.end()) {
      reply.reject("command " + std::string(name) + " not found");
      return;
    }
    it->second(args, reply);
  } catch (const std::exception& e) {
    reply.reject("command " + std::string(name) + " failed: " + e.what());
  } catch (...) {
    reply.reject("command " + std::string(name) + " failed");
  }
}

}  // namespace tankora

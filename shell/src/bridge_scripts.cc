/*
 * Holds the three scripts injected into the main window's top frame and fills in the page script's
 * origin list. The page script, in the page's world, stores each invoke under a numeric id and
 * fires a call event. The relay, in the bridge world, adds its own view of location.origin, posts
 * to the native handler and fires a reply event with the same id. The page script then settles the
 * waiting promise. The dialog script builds on pageBridge and does nothing where it is absent.
 */
#include "bridge_scripts.h"

#include <boost/json.hpp>

namespace tankora {
namespace {

// Replies whose text does not parse, or whose id has no waiter, are dropped, and a missing value
// resolves to null. pageBridge is frozen and non-configurable so page code cannot swap it.
constexpr std::string_view page_bridge_source = R"js((() => {
  'use strict';
  const allowed = __ALLOWED_ORIGINS__;
  if (window.top !== window || !allowed.includes(window.location.origin)) return;
  // Taken now, before page scripts run, so later page code cannot reroute calls.
  const dispatch = EventTarget.prototype.dispatchEvent;
  const listen = EventTarget.prototype.addEventListener;
  const Custom = CustomEvent;
  const stringify = JSON.stringify;
  const parse = JSON.parse;
  const pending = new Map();
  let nextId = 1;
  listen.call(window, 'tankora-bridge:reply', (event) => {
    if (typeof event.detail !== 'string') return;
    let reply;
    try { reply = parse(event.detail); } catch { return; }
    const waiter = reply && pending.get(reply.id);
    if (!waiter) return;
    pending.delete(reply.id);
    if (reply.ok) waiter.resolve(reply.value === undefined ? null : reply.value);
    else waiter.reject(String(reply.error));
  });
  const invoke = (name, args) => new Promise((resolve, reject) => {
    if (typeof name !== 'string') { reject('command name must be a string'); return; }
    let detail;
    const id = nextId++;
    try {
      detail = stringify({ id, name, args: args === undefined ? {} : args });
    } catch (error) {
      reject('invalid args for command ' + name + ': ' + error);
      return;
    }
    pending.set(id, { resolve, reject });
    dispatch.call(window, new Custom('tankora-bridge:call', { detail }));
  });
  Object.defineProperty(window, 'pageBridge', {
    value: Object.freeze({ invoke }),
    enumerable: false, configurable: false, writable: false,
  });
})();
)js";

// A rejected postMessage or a reply that does not parse still answers the page with ok false, so
// the call's promise always settles.
constexpr std::string_view relay_source = R"js((() => {
  'use strict';
  const handlers = window.webkit && window.webkit.messageHandlers;
  const handler = handlers && handlers.tankoraBridge;
  if (!handler) return;
  window.addEventListener('tankora-bridge:call', (event) => {
    if (typeof event.detail !== 'string') return;
    let call;
    try { call = JSON.parse(event.detail); } catch { return; }
    if (!call || typeof call.id !== 'number') return;
    const answer = (reply) => window.dispatchEvent(new CustomEvent('tankora-bridge:reply', {
      detail: JSON.stringify(Object.assign({ id: call.id }, reply)),
    }));
    const message = JSON.stringify({ origin: window.location.origin, name: call.name, args: call.args });
    handler.postMessage(message).then((text) => {
      let reply;
      try { reply = JSON.parse(text); } catch { reply = { ok: false, error: 'malformed reply' }; }
      answer(reply);
    }, (error) => answer({ ok: false, error: String((error && error.message) || error) }));
  });
})();
)js";

// alert returns at once and swallows any rejection; confirm returns a promise rather than a
// boolean, so callers must await it.
constexpr std::string_view dialog_source = R"js((() => {
  'use strict';
  const bridge = window.pageBridge;
  if (!bridge) return;
  const text = (message) => (message === undefined ? '' : String(message));
  window.alert = function alert(message) {
    bridge.invoke('message', { message: text(message) }).catch(() => {});
  };
  window.confirm = function confirm(message) {
    return bridge.invoke('confirm', { message: text(message) });
  };
})();
)js";

}  // namespace

std::string page_bridge_script(std::span<const std::string> allowed_origins) {
  boost::json::array origins;
  for (const auto& o : allowed_origins) origins.emplace_back(o);
  std::string source(page_bridge_source);
  const std::string_view marker = "__ALLOWED_ORIGINS__";
  // The serialised JSON array is also a valid script array literal, with each origin quoted and
  // escaped; only the first marker is replaced.
  source.replace(source.find(marker), marker.size(), boost::json::serialize(origins));
  return source;
}

std::string_view relay_script() { return relay_source; }

std::string_view dialog_script() { return dialog_source; }

}  // namespace tankora

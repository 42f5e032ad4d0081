#pragma once
// The scripts the main window injects at document start, top frame only.
//
// WebKitGTK does not tell the native side which frame or origin posted a
// script message, so the message handler lives in an isolated script world
// that page scripts cannot reach or tamper with. The page gets
// `window.pageBridge.invoke(name, args)`, which hands each call to the relay
// in that world through a DOM event; the relay adds `location.origin` as its
// own world sees it and posts to the handler. Frames get neither script.
#include <span>
#include <string>
#include <string_view>

namespace tankora {

inline constexpr std::string_view bridge_world = "tankora-bridge";
inline constexpr std::string_view bridge_handler_name = "tankoraBridge";

// Defines window.pageBridge in the page's world, for the listed origins only.
std::string page_bridge_script(std::span<const std::string> allowed_origins);

// Runs in bridge_world: relays calls to the native handler and back.
std::string_view relay_script();

// Replaces alert (shows the native message box, returns at once) and confirm
// (native confirmation box, returns a promise of true/false) where the
// bridge exists.
std::string_view dialog_script();

}  // namespace tankora

#pragma once
// The window: one GtkWindow holding one WebKitWebView. The window labelled as
// the bridge grant says ("main") carries the page bridge, the relay and the
// alert/confirm replacement; any other window carries none of them.
#include <webkit2/webkit2.h>

#include <functional>
#include <memory>
#include <string>

#include "bridge_dispatcher.h"
#include "bridge_permissions.h"
#include "result.h"

namespace tankora {

struct window_spec {
  std::string label;
  std::string title;
  int width = 0;
  int height = 0;
  int min_width = 0;
  int min_height = 0;
};

struct bridge_binding {
  const bridge_dispatcher* dispatcher = nullptr;  // outlives the window
  bridge_grant grant;
};

class main_window {
 public:
  static result<std::unique_ptr<main_window>> create(WebKitWebContext* context,
                                                     const window_spec& spec,
                                                     const bridge_binding& bridge);
  ~main_window();
  main_window(const main_window&) = delete;
  main_window& operator=(const main_window&) = delete;

  // Null once the user has closed the window.
  GtkWindow* window() const { return window_; }
  WebKitWebView* web_view() const { return view_; }
  const std::string& label() const { return label_; }

  void load(const std::string& uri);
  // Called once when the window is destroyed (closed by the user or the app).
  void on_destroyed(std::function<void()> callback) { on_destroyed_ = std::move(callback); }

 private:
  main_window(const window_spec& spec, const bridge_binding& bridge);
  void build(WebKitWebContext* context, const window_spec& spec);
  void install_bridge();
  void handle_call(JSCValue* message, WebKitScriptMessageReply* reply);

  std::string label_;
  bridge_binding bridge_;
  GtkWindow* window_ = nullptr;
  WebKitWebView* view_ = nullptr;
  WebKitUserContentManager* content_ = nullptr;  // our reference
  std::function<void()> on_destroyed_;
};

}  // namespace tankora

#pragma once
// What the start-up sequence builds before the event loop: the web context
// (with the page scheme and the user's data folder), the dialog service, the
// command table, and, through the set-up step, the main window. Owns them all;
// GTK must be initialised first. Main thread only.
#include <webkit2/webkit2.h>

#include <memory>

#include "app_context.h"
#include "bridge_dispatcher.h"
#include "dialogs.h"
#include "main_window.h"

namespace tankora {

class application {
 public:
  explicit application(app_context context);
  ~application();
  application(const application&) = delete;
  application& operator=(const application&) = delete;

  // The set-up step: opens the window "main" on the production origin. Stops
  // the program with "invalid production URL" when that does not parse;
  // other failures come back as a value.
  result<done> setup();

  // Any further window (labelled as the caller says) on the same web context.
  result<std::unique_ptr<main_window>> open_window(const window_spec& spec, const std::string& uri);

  main_window* window() const { return window_.get(); }
  dialog_service& dialogs() { return dialogs_; }
  const app_context& context() const { return context_; }
  WebKitWebContext* web_context() const { return web_context_; }

 private:
  app_context context_;
  dialog_service dialogs_;
  bridge_dispatcher dispatcher_;
  bridge_grant grant_;
  WebKitWebContext* web_context_ = nullptr;
  std::unique_ptr<main_window> window_;
};

window_spec main_window_spec();

}  // namespace tankora

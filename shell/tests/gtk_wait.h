#pragma once
// Waiting on the GTK main loop with a time-out, and running page scripts.
#include <webkit2/webkit2.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>

namespace tankora::testing {

using namespace std::chrono_literals;

// Runs the main loop until done() holds; false on time-out.
bool pump_until(const std::function<bool()>& done, std::chrono::milliseconds timeout = 10s);
// Runs the main loop for a while.
void pump_for(std::chrono::milliseconds duration);

struct script_outcome {
  bool finished = false;
  bool ok = false;
  std::string json;   // the value as JSON when ok
  std::string error;  // the exception's text otherwise
};

// Starts an async function body in the page's main world; the body may await.
// The outcome fills in when the promise settles.
std::shared_ptr<script_outcome> start_script(WebKitWebView* view, const std::string& body);
// Starts it and waits for it.
script_outcome run_script(WebKitWebView* view, const std::string& body,
                          std::chrono::milliseconds timeout = 10s);

bool wait_for_load(WebKitWebView* view, const std::string& uri,
                   std::chrono::milliseconds timeout = 15s);

// The first visible top-level window of the given type whose title matches
// (any title when empty), waiting for it to appear.
GtkWindow* wait_for_window(GType type, const std::string& title = {},
                           std::chrono::milliseconds timeout = 10s);
int count_windows(GType type);

}  // namespace tankora::testing

/*
 * Lets tests wait on asynchronous GTK and WebKit events by stepping the default GLib main context
 * by hand until a condition holds or a deadline passes. pump_until is the shared loop; pump_for,
 * run_script, wait_for_load and wait_for_window all poll their condition through it. start_script
 * gives the WebKit completion callback its own heap-held reference to the outcome, so the outcome
 * stays valid after run_script has given up on a time-out. Windows are looked up by rescanning
 * GTK's top-level list on each poll.
 */
#include "gtk_wait.h"

#include <memory>

namespace tankora::testing {

// done() is checked before the deadline, so a condition that already holds returns true even with
// a zero timeout.
bool pump_until(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    // FALSE makes the iteration non-blocking, and the 1 ms sleep below keeps an idle poll from
    // spinning, so the deadline is re-checked about every millisecond.
    g_main_context_iteration(nullptr, FALSE);
    g_usleep(1000);
  }
  return true;
}

void pump_for(std::chrono::milliseconds duration) {
  // The condition never holds, so this always runs until the deadline.
  pump_until([] { return false; }, duration);
}

std::shared_ptr<script_outcome> start_script(WebKitWebView* view, const std::string& body) {
  auto outcome = std::make_shared<script_outcome>();
  // This extra reference is handed to the callback, which frees it, so a late completion after
  // run_script's time-out still writes into a live object.
  auto* holder = new std::shared_ptr<script_outcome>(outcome);
  // Length -1 means the body is NUL-terminated; the null world name selects the page's main world.
  webkit_web_view_call_async_javascript_function(
      view, body.c_str(), -1, nullptr, nullptr, nullptr, nullptr,
      +[](GObject* source, GAsyncResult* result, gpointer data) {
        // Owning the holder here frees it on every path out of the callback.
        std::unique_ptr<std::shared_ptr<script_outcome>> out(
            static_cast<std::shared_ptr<script_outcome>*>(data));
        GError* error = nullptr;
        JSCValue* value = webkit_web_view_call_async_javascript_function_finish(
            WEBKIT_WEB_VIEW(source), result, &error);
        auto& o = **out;
        if (value == nullptr) {
          o.error = error != nullptr ? error->message : "no value";
          if (error != nullptr) g_error_free(error);
        } else {
          o.ok = true;
          // A body that returns nothing reads as "undefined" rather than reaching the "null"
          // fallback below.
          if (jsc_value_is_undefined(value)) {
            o.json = "undefined";
          } else {
            char* json = jsc_value_to_json(value, 0);
            o.json = json != nullptr ? json : "null";
            g_free(json);
          }
          g_object_unref(value);
        }
        // Set last, so a poll that sees finished also sees the filled-in fields.
        o.finished = true;
      },
      holder);
  return outcome;
}

script_outcome run_script(WebKitWebView* view, const std::string& body,
                          std::chrono::milliseconds timeout) {
  auto outcome = start_script(view, body);
  // On time-out a separate outcome is returned; the shared one may still be filled later by the
  // callback.
  if (!pump_until([&] { return outcome->finished; }, timeout)) {
    return script_outcome{.finished = false, .ok = false, .json = {}, .error = "time-out"};
  }
  return *outcome;
}

bool wait_for_load(WebKitWebView* view, const std::string& uri, std::chrono::milliseconds timeout) {
  return pump_until(
      [&] {
        const char* now = webkit_web_view_get_uri(view);
        // Requires an exact URI match and a finished load, so a load that ends on a different URI
        // waits until the time-out.
        return now != nullptr && uri == now && !webkit_web_view_is_loading(view);
      },
      timeout);
}

namespace {

GtkWindow* find_window(GType type, const std::string& title) {
  GList* all = gtk_window_list_toplevels();
  GtkWindow* found = nullptr;
  for (GList* w = all; w != nullptr && found == nullptr; w = w->next) {
    auto* window = GTK_WINDOW(w->data);
    if (!G_TYPE_CHECK_INSTANCE_TYPE(window, type) || !gtk_widget_get_visible(GTK_WIDGET(window))) {
      continue;
    }
    const char* t = gtk_window_get_title(window);
    // An empty title matches any visible window of the type, including untitled ones.
    if (title.empty() || (t != nullptr && title == t)) found = window;
  }
  g_list_free(all);
  return found;
}

}  // namespace

GtkWindow* wait_for_window(GType type, const std::string& title,
                           std::chrono::milliseconds timeout) {
  GtkWindow* found = nullptr;
  // The assignment inside the condition records the window; on time-out found stays nullptr.
  pump_until([&] { return (found = find_window(type, title)) != nullptr; }, timeout);
  return found;
}

int count_windows(GType type) {
  GList* all = gtk_window_list_toplevels();
  int n = 0;
  for (GList* w = all; w != nullptr; w = w->next) {
    if (G_TYPE_CHECK_INSTANCE_TYPE(w->data, type) && gtk_widget_get_visible(GTK_WIDGET(w->data)))
      ++n;
  }
  g_list_free(all);
  return n;
}

}  // namespace tankora::testing

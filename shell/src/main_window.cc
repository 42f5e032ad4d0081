/*
 * Builds one GTK window around one WebKit view and, when the window's label matches the bridge
 * grant and a dispatcher exists, wires in the page bridge. create checks its inputs and calls
 * build. build makes the content manager and installs the bridge on it before the view is created
 * with that manager, then builds the window. The destroy signal nulls window_ and view_ and fires
 * on_destroyed_. A page call reaches handle_call through the script-message-with-reply signal; it
 * checks the grant and that the caller's origin is the page now shown, then dispatches with a
 * bridge_reply that answers through a shared pending_answer.
 */
#include "main_window.h"

#include "bridge_message.h"
#include "bridge_scripts.h"
#include "origin.h"
#include "webkit_compat.h"

namespace tankora {
namespace {

// Holds what a late answer needs: the reply handle and the script context.
struct pending_answer {
  // Referenced in the constructor and released in the destructor, so it stays valid while an
  // asynchronous dialog waits.
  WebKitScriptMessageReply* reply;
  // Referenced on the same terms as reply, since the reply string is built in this context.
  JSCContext* context;

  pending_answer(WebKitScriptMessageReply* r, JSCContext* c)
      : reply(webkit_script_message_reply_ref(r)), context(JSC_CONTEXT(g_object_ref(c))) {}
  ~pending_answer() {
    webkit_script_message_reply_unref(reply);
    g_object_unref(context);
  }
  pending_answer(const pending_answer&) = delete;
  pending_answer& operator=(const pending_answer&) = delete;
};

// A null world injects into the page's own script world, and a name injects into that isolated
// world. Either way it goes into the top frame only, at document start.
void add_script(WebKitUserContentManager* content, const std::string& source, const char* world) {
  WebKitUserScript* script =
      world == nullptr
          ? webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                   WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr)
          : webkit_user_script_new_for_world(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, world,
                                             nullptr, nullptr);
  webkit_user_content_manager_add_script(content, script);
  // The manager holds its own reference, so ours is dropped right away.
  webkit_user_script_unref(script);
}

}  // namespace

main_window::main_window(const window_spec& spec, const bridge_binding& bridge)
    : label_(spec.label), bridge_(bridge) {}

result<std::unique_ptr<main_window>> main_window::create(WebKitWebContext* context,
                                                         const window_spec& spec,
                                                         const bridge_binding& bridge) {
  if (context == nullptr) return failure{"no web context"};
  if (spec.label.empty()) return failure{"window label is empty"};
  // Plain new because the constructor is private and std::make_unique could not reach it.
  std::unique_ptr<main_window> window(new main_window(spec, bridge));
  window->build(context, spec);
  if (window->window_ == nullptr || window->view_ == nullptr) {
    return failure{"the window could not be created"};
  }
  return window;
}

void main_window::build(WebKitWebContext* context, const window_spec& spec) {
  // The scripts and the handler go onto the manager before the view exists, so they are in place
  // for the first load.
  content_ = webkit_user_content_manager_new();
  if (label_ == bridge_.grant.window_label && bridge_.dispatcher != nullptr) install_bridge();

  // The manager is given at construction because "user-content-manager" is a construct-only
  // property of the view.
  view_ = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context,
                                       "user-content-manager", content_, nullptr));
  window_ = GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL));
  gtk_window_set_title(window_, spec.title.c_str());
  gtk_window_set_default_size(window_, spec.width, spec.height);
  // Only the minimum size is hinted; every other field stays zero and is ignored.
  GdkGeometry limits{};
  limits.min_width = spec.min_width;
  limits.min_height = spec.min_height;
  gtk_window_set_geometry_hints(window_, nullptr, &limits, GDK_HINT_MIN_SIZE);
  gtk_window_set_position(window_, GTK_WIN_POS_CENTER);
  gtk_container_add(GTK_CONTAINER(window_), GTK_WIDGET(view_));

  // Nulls the pointers first, so the accessors, load and the destructor all see a closed window.
  // The callback is moved out, so it runs at most once.
  g_signal_connect(window_, "destroy", G_CALLBACK(+[](GtkWidget*, gpointer self) {
                     auto* w = static_cast<main_window*>(self);
                     w->window_ = nullptr;
                     w->view_ = nullptr;
                     if (auto callback = std::move(w->on_destroyed_)) callback();
                   }),
                   this);
  gtk_widget_show_all(GTK_WIDGET(window_));
}

void main_window::install_bridge() {
  const std::string handler(bridge_handler_name);
  const std::string world(bridge_world);
  // The handler lives in the relay's isolated world, so only scripts injected there can post to
  // it.
  webkit_user_content_manager_register_script_message_handler_with_reply(content_, handler.c_str(),
                                                                         world.c_str());
  // A detailed signal, so only messages for this handler name arrive.
  const std::string signal = "script-message-with-reply-received::" + handler;
  g_signal_connect(content_, signal.c_str(),
                   G_CALLBACK(+[](WebKitUserContentManager*, JSCValue* message,
                                  WebKitScriptMessageReply* reply, gpointer self) -> gboolean {
                     static_cast<main_window*>(self)->handle_call(message, reply);
                     // Returning TRUE takes ownership of the reply and promises an answer, which
                     // respond gives later.
                     return TRUE;
                   }),
                   this);

  // The relay runs in the isolated world. The page bridge, given the two origins allowed by the
  // grant, and the dialog replacement both run in the page's own world.
  add_script(content_, std::string(relay_script()), world.c_str());
  const std::string origins[] = {bridge_.grant.production_origin, bridge_.grant.scheme_origin};
  add_script(content_, page_bridge_script(origins), nullptr);
  add_script(content_, std::string(dialog_script()), nullptr);
}

void main_window::handle_call(JSCValue* message, WebKitScriptMessageReply* reply) {
  // Shared so that every copy of bridge_reply, including those kept by pending dialogs, answers
  // through one handle; the references drop with the last copy.
  auto answer = std::make_shared<pending_answer>(reply, jsc_value_get_context(message));
  const bridge_reply respond([answer](const result<boost::json::value>& outcome) {
    compat::reply_with_string(answer->reply, answer->context, reply_envelope(outcome));
  });
  if (!jsc_value_is_string(message)) return respond.reject("malformed bridge message");
  // jsc_value_to_string returns a new string, freed here with g_free.
  std::unique_ptr<char, decltype(&g_free)> text(jsc_value_to_string(message), g_free);
  auto call = parse_bridge_call(text.get());
  if (!call) return respond.reject(call.error());

  auto decision = decide(bridge_.grant, label_, call.value().origin, call.value().name);
  // The relay reports the origin of the page it runs in; it must also be the
  // page the view shows now, or the call is a leftover from a page the user
  // has navigated away from.
  const char* shown_uri = view_ != nullptr ? webkit_web_view_get_uri(view_) : nullptr;
  const auto shown = shown_uri != nullptr ? origin_of(shown_uri) : std::nullopt;
  // Only an allowed decision is downgraded here; other refusals keep their own reason.
  if (decision == bridge_decision::allowed && shown != call.value().origin) {
    decision = bridge_decision::wrong_origin;
  }
  if (decision != bridge_decision::allowed) {
    return respond.reject(refusal_text(decision, call.value().name));
  }
  bridge_.dispatcher->dispatch(call.value().name, call.value().args, respond);
}

void main_window::load(const std::string& uri) {
  // Does nothing once the window has been closed.
  if (view_ != nullptr) webkit_web_view_load_uri(view_, uri.c_str());
}

main_window::~main_window() {
  // Cleared first so that destroying the window below cannot call back into the owner while it is
  // being torn down.
  on_destroyed_ = nullptr;
  if (content_ != nullptr) {
    g_signal_handlers_disconnect_by_data(content_, this);
  }
  if (window_ != nullptr) {
    // The handlers are disconnected before gtk_widget_destroy, so the destroy handler does not
    // write into this object during teardown.
    g_signal_handlers_disconnect_by_data(window_, this);
    gtk_widget_destroy(GTK_WIDGET(window_));
  }
  // Our reference to the manager goes last, after the view that uses it.
  if (content_ != nullptr) g_object_unref(content_);
}

}  // namespace tankora

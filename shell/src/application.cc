/*
 * Creates and owns the web context, command table, dialog service and main window that the event
 * loop runs. The constructor registers the commands and the page scheme on a fresh web context.
 * setup() must follow to fill in the production origin of the bridge grant and to open the main
 * window.
 */
#include "application.h"

#include "dialog_commands.h"
#include "fatal.h"
#include "origin.h"
#include "page_scheme.h"
#include "tankora.h"

namespace tankora {
namespace {

// Each identifier gets its own data and cache folders, so builds with different identifiers keep
// separate local storage.
WebKitWebContext* make_web_context(const std::string& identifier) {
  // Local storage (the pages' per-device preferences) and caches live in the
  // user's folders under the application identifier, beside the log.
  const std::string data = std::string(g_get_user_data_dir()) + "/" + identifier;
  const std::string cache = std::string(g_get_user_cache_dir()) + "/" + identifier;
  WebKitWebsiteDataManager* manager = webkit_website_data_manager_new(
      "base-data-directory", data.c_str(), "base-cache-directory", cache.c_str(), nullptr);
  WebKitWebContext* context = webkit_web_context_new_with_website_data_manager(manager);
  g_object_unref(manager);
  return context;
}

}  // namespace

window_spec main_window_spec() {
  return window_spec{
      .label = std::string(main_window_label),
      .title = std::string(main_window_title),
      .width = initial_width,
      .height = initial_height,
      .min_width = min_width,
      .min_height = min_height,
  };
}

application::application(app_context context) : context_(std::move(context)) {
  // Dialogs first (their commands and page script), then the shell's command.
  add_dialog_commands(dispatcher_, dialogs_);
  add_save_file_command(dispatcher_, dialogs_);
  // The production origin stays empty until setup() parses it; decide() refuses an empty page
  // origin, so nothing can match the empty field meanwhile.
  grant_ = bridge_grant{.window_label = context_.bridge_window,
                        .production_origin = {},
                        .scheme_origin = std::string(app_scheme_origin)};
  web_context_ = make_web_context(context_.identifier);
  register_page_scheme(web_context_, *context_.pages, context_.policy);
}

application::~application() {
  // Member destructors run after this body, so without the reset the window would outlive the web
  // context reference released below.
  window_.reset();
  g_object_unref(web_context_);
}

result<done> application::setup() {
  const auto origin = parse_web_origin(context_.production_origin);
  if (!origin) fatal_stop("invalid production URL");
  // Set before open_window, which builds the window's bridge binding from grant_.
  grant_.production_origin = *origin;
  auto window = open_window(main_window_spec(), context_.production_origin);
  if (!window) return failure{window.error()};
  window_ = std::move(window).value();
  // Dialogs get the main window as their parent only once it exists.
  dialogs_.set_parent(window_->window());
  return done{};
}

result<std::unique_ptr<main_window>> application::open_window(const window_spec& spec,
                                                              const std::string& uri) {
  auto window = main_window::create(web_context_, spec, bridge_binding{&dispatcher_, grant_});
  if (!window) return window;
  window.value()->load(uri);
  return window;
}

}  // namespace tankora

/*
 * Shows GTK message boxes and file choosers for dialog_service without blocking the main loop.
 * Each method builds a modal dialog on parent_, attaches its callback through on_response and
 * shows it. on_response boxes the callback on the heap, runs it on "response" and then destroys
 * the dialog; the closure's destroy notifier frees the box whenever the handler goes away,
 * answered or not. parent_ is a GObject weak pointer, so it turns null if the window dies and
 * later dialogs simply open without a parent.
 */
#include "dialogs.h"

#include <memory>

#include "tankora.h"

namespace tankora {
namespace {

// Ties a callback to a dialog: called from "response", freed with the dialog.
template <class Fn>
void on_response(GtkWidget* dialog, Fn&& fn) {
  using fn_t = std::decay_t<Fn>;
  // Freed only by the destroy notifier passed below, never by the response handler itself.
  auto* boxed = new fn_t(std::forward<Fn>(fn));
  g_signal_connect_data(
      dialog, "response", G_CALLBACK(+[](GtkDialog* d, gint response, gpointer data) {
        // Run once: the callback may reply to the page; the widget goes next.
        auto* f = static_cast<fn_t*>(data);
        (*f)(d, response);
        // Destroying the dialog leads to its handlers being dropped and the box being freed, so f
        // is not touched after this line.
        gtk_widget_destroy(GTK_WIDGET(d));
      }),
      boxed, +[](gpointer data, GClosure*) { delete static_cast<fn_t*>(data); },
      static_cast<GConnectFlags>(0));
}

// The trailing return covers a value outside the enumerators.
GtkMessageType message_type(message_kind kind) {
  switch (kind) {
    case message_kind::info:
      return GTK_MESSAGE_INFO;
    case message_kind::warning:
      return GTK_MESSAGE_WARNING;
    case message_kind::error:
      return GTK_MESSAGE_ERROR;
  }
  return GTK_MESSAGE_INFO;
}

GtkWidget* message_dialog(GtkWindow* parent, const message_options& options, GtkMessageType type,
                          GtkButtonsType buttons) {
  // The message goes through "%s" so that a percent sign in page text is not read as a format
  // directive.
  GtkWidget* dialog = gtk_message_dialog_new(
      parent, static_cast<GtkDialogFlags>(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT), type,
      buttons, "%s", options.message.c_str());
  // Without a title, the product name is used.
  const std::string title = options.title.value_or(std::string(product_name));
  gtk_window_set_title(GTK_WINDOW(dialog), title.c_str());
  return dialog;
}

// g_file_get_path returns null for a file with no local path; such files yield nothing here. The
// returned string is freed with g_free.
std::optional<std::string> local_path(GFile* file) {
  if (file == nullptr) return std::nullopt;
  std::unique_ptr<char, decltype(&g_free)> path(g_file_get_path(file), g_free);
  if (!path) return std::nullopt;
  return std::string(path.get());
}

}  // namespace

// Removes the weak pointer so GLib cannot later write into a freed member.
dialog_service::~dialog_service() { set_parent(nullptr); }

// The old weak pointer is removed before the new one is added; passing null just clears the
// parent.
void dialog_service::set_parent(GtkWindow* parent) {
  if (parent_ != nullptr) {
    g_object_remove_weak_pointer(G_OBJECT(parent_), reinterpret_cast<gpointer*>(&parent_));
  }
  parent_ = parent;
  if (parent_ != nullptr) {
    g_object_add_weak_pointer(G_OBJECT(parent_), reinterpret_cast<gpointer*>(&parent_));
  }
}

void dialog_service::message(const message_options& options, std::function<void()> closed) {
  GtkWidget* dialog = message_dialog(parent_, options, message_type(options.kind), GTK_BUTTONS_OK);
  // Any response, including closing the box, counts as closed.
  on_response(dialog, [closed = std::move(closed)](GtkDialog*, gint) { closed(); });
  gtk_widget_show(dialog);
}

void dialog_service::confirm(const message_options& options, confirm_buttons buttons,
                             std::function<void(bool)> answered) {
  const bool yes_no = buttons == confirm_buttons::yes_no;
  GtkWidget* dialog = message_dialog(parent_, options, GTK_MESSAGE_QUESTION,
                                     yes_no ? GTK_BUTTONS_YES_NO : GTK_BUTTONS_OK_CANCEL);
  on_response(dialog, [answered = std::move(answered)](GtkDialog*, gint response) {
    // Every other response, such as Cancel, No or closing the box, answers false.
    answered(response == GTK_RESPONSE_OK || response == GTK_RESPONSE_YES);
  });
  gtk_widget_show(dialog);
}

void dialog_service::open(const open_options& options,
                          std::function<void(std::optional<std::vector<std::string>>)> chosen) {
  const auto action =
      options.directory ? GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER : GTK_FILE_CHOOSER_ACTION_OPEN;
  const std::string title = options.title.value_or(options.directory ? "Open Folder" : "Open File");
  GtkWidget* dialog =
      gtk_file_chooser_dialog_new(title.c_str(), parent_, action, "_Cancel", GTK_RESPONSE_CANCEL,
                                  "_Open", GTK_RESPONSE_ACCEPT, nullptr);
  gtk_window_set_modal(GTK_WINDOW(dialog), TRUE);
  gtk_window_set_destroy_with_parent(GTK_WINDOW(dialog), TRUE);
  auto* chooser = GTK_FILE_CHOOSER(dialog);
  gtk_file_chooser_set_select_multiple(chooser, options.multiple);
  // default_path only chooses the starting folder; it selects no file.
  if (options.default_path)
    gtk_file_chooser_set_current_folder(chooser, options.default_path->c_str());
  on_response(dialog, [chosen = std::move(chosen)](GtkDialog* d, gint response) {
    if (response != GTK_RESPONSE_ACCEPT) {
      chosen(std::nullopt);
      return;
    }
    std::vector<std::string> paths;
    // The list and each GFile in it are ours, freed below with g_slist_free_full and
    // g_object_unref.
    GSList* files = gtk_file_chooser_get_files(GTK_FILE_CHOOSER(d));
    for (GSList* f = files; f != nullptr; f = f->next) {
      // Files without a local path are skipped, so an accepted choice can still give an empty
      // vector.
      if (auto path = local_path(G_FILE(f->data))) paths.push_back(std::move(*path));
    }
    g_slist_free_full(files, g_object_unref);
    chosen(std::move(paths));
  });
  gtk_widget_show(dialog);
}

void dialog_service::save(const save_options& options, std::function<void(save_choice)> chosen) {
  const std::string title = options.title.value_or("Save File");
  GtkWidget* dialog =
      gtk_file_chooser_dialog_new(title.c_str(), parent_, GTK_FILE_CHOOSER_ACTION_SAVE, "_Cancel",
                                  GTK_RESPONSE_CANCEL, "_Save", GTK_RESPONSE_ACCEPT, nullptr);
  gtk_window_set_modal(GTK_WINDOW(dialog), TRUE);
  gtk_window_set_destroy_with_parent(GTK_WINDOW(dialog), TRUE);
  auto* chooser = GTK_FILE_CHOOSER(dialog);
  if (options.default_path)
    gtk_file_chooser_set_current_folder(chooser, options.default_path->c_str());
  if (options.suggested_name)
    gtk_file_chooser_set_current_name(chooser, options.suggested_name->c_str());
  on_response(dialog, [chosen = std::move(chosen)](GtkDialog* d, gint response) {
    if (response != GTK_RESPONSE_ACCEPT) {
      chosen(save_choice{.cancelled = true, .local_path = std::nullopt});
      return;
    }
    // Returns a new reference or null; the reference is dropped below once the path has been
    // copied.
    GFile* file = gtk_file_chooser_get_file(GTK_FILE_CHOOSER(d));
    save_choice choice{.cancelled = false, .local_path = std::nullopt};
    if (auto path = local_path(file)) choice.local_path = std::filesystem::path(*path);
    if (file != nullptr) g_object_unref(file);
    chosen(std::move(choice));
  });
  gtk_widget_show(dialog);
}

}  // namespace tankora

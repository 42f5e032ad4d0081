#pragma once
// The platform's native boxes and file dialogs (GTK). Every dialog is modal
// to the main window once it exists, is shown without blocking the main loop,
// and calls its callback once with the answer. A dialog destroyed without an
// answer (its window closed under it) drops the callback unanswered.
#include <gtk/gtk.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "save_file.h"

namespace tankora {

enum class message_kind { info, warning, error };
enum class confirm_buttons { ok_cancel, yes_no };

struct message_options {
  std::string message;
  std::optional<std::string> title;
  message_kind kind = message_kind::info;
};

struct open_options {
  std::optional<std::string> title;
  std::optional<std::string> default_path;  // a folder to start in
  bool multiple = false;
  bool directory = false;
};

struct save_options {
  std::optional<std::string> title;
  std::optional<std::string> suggested_name;
  std::optional<std::string> default_path;  // a folder to start in
};

class dialog_service {
 public:
  dialog_service() = default;
  ~dialog_service();
  dialog_service(const dialog_service&) = delete;
  dialog_service& operator=(const dialog_service&) = delete;

  // Dialogs opened afterwards are modal to this window (weakly held).
  void set_parent(GtkWindow* parent);

  void message(const message_options& options, std::function<void()> closed);
  void confirm(const message_options& options, confirm_buttons buttons,
               std::function<void(bool)> answered);
  // Nothing when cancelled; else the chosen local paths (one unless multiple).
  void open(const open_options& options,
            std::function<void(std::optional<std::vector<std::string>>)> chosen);
  void save(const save_options& options, std::function<void(save_choice)> chosen);

 private:
  GtkWindow* parent_ = nullptr;
};

}  // namespace tankora

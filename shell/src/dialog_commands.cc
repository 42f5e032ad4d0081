/*
 * Builds the bridge handlers for message, ask, confirm, open and save and registers them on a
 * dispatcher. Each handler reads its arguments through an args_reader named after the command and
 * rejects the reply with the reader's error if any read failed. Otherwise it opens a dialog
 * through dialog_service and resolves the reply later, from the dialog's callback. Handlers
 * capture the service by reference, which is why it must outlive them.
 */
#include "dialog_commands.h"

#include "args_reader.h"

namespace tankora {
namespace {

// ok() is checked once, after every field has been read. A missing kind, or any string other than
// "warning" and "error", gives info.
std::optional<message_options> read_message(args_reader& reader) {
  message_options options;
  options.message = reader.required_string("message");
  options.title = reader.optional_string("title");
  const auto kind = reader.optional_string("kind").value_or("info");
  if (!reader.ok()) return std::nullopt;
  if (kind == "warning") {
    options.kind = message_kind::warning;
  } else if (kind == "error") {
    options.kind = message_kind::error;
  } else {
    options.kind = message_kind::info;
  }
  return options;
}

bridge_handler message_command(dialog_service& dialogs) {
  // The reply is copied into the dialog callback because the answer arrives after this handler has
  // returned.
  return [&dialogs](const boost::json::object& args, const bridge_reply& reply) {
    args_reader reader(args, "message");
    const auto options = read_message(reader);
    if (!options) return reply.reject(reader.error());
    dialogs.message(*options, [reply] { reply.resolve(nullptr); });
  };
}

// name is captured as a bare pointer and must stay valid as long as the handler;
// add_dialog_commands passes string literals.
bridge_handler confirm_command(dialog_service& dialogs, const char* name, confirm_buttons buttons) {
  return [&dialogs, name, buttons](const boost::json::object& args, const bridge_reply& reply) {
    args_reader reader(args, name);
    const auto options = read_message(reader);
    if (!options) return reply.reject(reader.error());
    dialogs.confirm(*options, buttons, [reply](bool yes) { reply.resolve(yes); });
  };
}

bridge_handler open_command(dialog_service& dialogs) {
  return [&dialogs](const boost::json::object& args, const bridge_reply& reply) {
    args_reader reader(args, "open");
    open_options options;
    options.title = reader.optional_string("title");
    options.default_path = reader.optional_string("defaultPath");
    options.multiple = reader.optional_bool("multiple").value_or(false);
    options.directory = reader.optional_bool("directory").value_or(false);
    if (!reader.ok()) return reply.reject(reader.error());
    // multiple is copied out because options is not captured and is gone once the handler returns.
    const bool multiple = options.multiple;
    dialogs.open(options, [reply, multiple](std::optional<std::vector<std::string>> paths) {
      // Both a cancel and an accepted choice with no usable path resolve null.
      if (!paths || paths->empty()) return reply.resolve(nullptr);
      // Without multiple, only the first path is sent, as a plain string.
      if (!multiple) return reply.resolve(boost::json::string(paths->front()));
      boost::json::array list;
      for (auto& p : *paths) list.emplace_back(p);
      reply.resolve(std::move(list));
    });
  };
}

bridge_handler save_command(dialog_service& dialogs) {
  return [&dialogs](const boost::json::object& args, const bridge_reply& reply) {
    args_reader reader(args, "save");
    save_options options;
    options.title = reader.optional_string("title");
    options.default_path = reader.optional_string("defaultPath");
    if (!reader.ok()) return reply.reject(reader.error());
    dialogs.save(options, [reply](const save_choice& choice) {
      // An accepted choice without a local path resolves null, the same as a cancel.
      if (choice.cancelled || !choice.local_path) return reply.resolve(nullptr);
      reply.resolve(boost::json::string(choice.local_path->string()));
    });
  };
}

}  // namespace

// ask and confirm share one handler and differ only in the button set and the name used in errors.
void add_dialog_commands(bridge_dispatcher& dispatcher, dialog_service& dialogs) {
  dispatcher.add("message", message_command(dialogs));
  dispatcher.add("ask", confirm_command(dialogs, "ask", confirm_buttons::yes_no));
  dispatcher.add("confirm", confirm_command(dialogs, "confirm", confirm_buttons::ok_cancel));
  dispatcher.add("open", open_command(dialogs));
  dispatcher.add("save", save_command(dialogs));
}

}  // namespace tankora

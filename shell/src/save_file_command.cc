#include "dialog_commands.h"
#include "save_file.h"

namespace tankora {

void add_save_file_command(bridge_dispatcher& dispatcher, dialog_service& dialogs) {
  dispatcher.add("save_file", [&dialogs](const boost::json::object& args,
                                         const bridge_reply& reply) {
    auto parsed = read_save_file_args(args);
    if (!parsed) return reply.reject(parsed.error());
    save_options options;
    options.suggested_name = parsed.value().filename;
    // The page's promise stays pending until the user has answered and the
    // file is written (or the write failed).
    dialogs.save(options, [reply, request = std::move(parsed).value()](const save_choice& choice) {
      if (auto fault = finish_save(request, choice)) return reply.reject(std::move(*fault));
      reply.resolve(nullptr);
    });
  });
}

}  // namespace tankora

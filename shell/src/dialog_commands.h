#pragma once
// The dialog commands of the page bridge (pages call them through
// pageBridge.invoke; `alert` and `confirm` are rewired onto message/confirm):
//   message {message, title?, kind?: "info"|"warning"|"error"}  -> null once closed
//   ask     {message, title?, kind?}                            -> true for Yes
//   confirm {message, title?, kind?}                            -> true for OK
//   open    {title?, defaultPath?, multiple?, directory?}       -> null | path | [paths]
//   save    {title?, defaultPath?}                              -> null | path
#include "bridge_dispatcher.h"
#include "dialogs.h"

namespace tankora {

// The service must outlive the dispatcher's use of these commands.
void add_dialog_commands(bridge_dispatcher& dispatcher, dialog_service& dialogs);

// The shell's own `save_file` (see save_file.h).
void add_save_file_command(bridge_dispatcher& dispatcher, dialog_service& dialogs);

}  // namespace tankora

#pragma once
// WebKitGTK version quirks live here and nowhere else.
#include <webkit2/webkit2.h>

#include <string_view>

// Script message handlers that answer (and the isolated-world variant of the
// reply API) arrived in 2.40; the page bridge cannot work without them.
#if !WEBKIT_CHECK_VERSION(2, 40, 0)
#error "tankora needs WebKitGTK 4.1 >= 2.40 (script message handlers with reply)"
#endif

namespace tankora::compat {

// Answers a script message with a string; the reply is consumed either way.
inline void reply_with_string(WebKitScriptMessageReply* reply, JSCContext* context,
                              std::string_view text) {
  GBytes* bytes = g_bytes_new(text.data(), text.size());
  JSCValue* value = jsc_value_new_string_from_bytes(context, bytes);
  g_bytes_unref(bytes);
  webkit_script_message_reply_return_value(reply, value);
  g_object_unref(value);
}

}  // namespace tankora::compat

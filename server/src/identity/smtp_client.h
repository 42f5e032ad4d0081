#pragma once
// Sends one plain-text mail through SMTP with libcurl.
#include <string>
#include <string_view>

#include "identity/service.h"

namespace tankora::identity {

struct outgoing_mail {
  std::string from;  // "Tankora <no-reply@example.com>" or a bare address
  std::string to;    // a bare address
  std::string subject;
  std::string body;  // UTF-8 text, "\n" line ends
};

// The address inside "Name <address>", or the text itself when it has no "<…>".
std::string bare_address(std::string_view mailbox);

// The message as sent after DATA: headers (the subject RFC 2047-encoded when it
// is not plain ASCII) and the body in base64, CRLF line ends.
std::string format_message(const outgoing_mail& mail, std::string_view message_id_domain);

// Sends `mail`; returns an empty string on success, else a readable reason that
// never contains the credentials. smtps:// uses TLS from the start; smtp:// with
// credentials requires STARTTLS so that the password never travels in clear,
// smtp:// without credentials uses STARTTLS when the server offers it.
std::string send_smtp(const smtp_settings& smtp, const outgoing_mail& mail);

}  // namespace tankora::identity

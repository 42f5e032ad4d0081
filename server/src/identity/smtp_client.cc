/*
 * Builds a plain-text mail and sends it over SMTP through libcurl. format_message turns the body's
 * line endings into CRLF, base64-encodes it in 76-character lines and writes the headers. It
 * removes line breaks from header values and encodes a non-ASCII subject as a UTF-8 encoded word.
 * send_smtp derives the envelope sender, the recipient and the Message-ID domain from the bare
 * addresses in From and To, then feeds the message to libcurl through read_upload. It returns an
 * empty string on success or a one-line reason on failure.
 */
#include "identity/smtp_client.h"

#include <curl/curl.h>
#include <sodium.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <ctime>
#include <memory>
#include <mutex>

#include "identity/text.h"
#include "util/ids.h"
#include "util/secrets.h"

namespace tankora::identity {
namespace {

std::string base64(std::string_view data) {
  util::ensure_sodium();
  // The encoded length counts a terminating NUL, so the strlen below trims the string back to the
  // encoded text.
  std::string out(sodium_base64_ENCODED_LEN(data.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(out.data(), out.size(), reinterpret_cast<const unsigned char*>(data.data()),
                    data.size(), sodium_base64_VARIANT_ORIGINAL);
  out.resize(std::strlen(out.c_str()));
  return out;
}

// Header values never carry line breaks: they would let text add headers.
std::string single_line(std::string_view text) {
  std::string out;
  for (char c : text) out += (c == '\r' || c == '\n') ? ' ' : c;
  return out;
}

// Tab, other control characters and every byte from 0x80 upward fail this check, so any UTF-8
// subject with an accented letter is encoded.
bool plain_ascii(std::string_view text) {
  return std::ranges::all_of(text, [](unsigned char c) { return c >= 0x20 && c < 0x80; });
}

std::string encoded_header(std::string_view text) {
  auto line = single_line(text);
  if (plain_ascii(line)) return line;
  return "=?UTF-8?B?" + base64(line) + "?=";
}

// Uses the current UTC time with a fixed +0000 offset. gmtime_r writes into a local tm rather than
// shared static storage.
std::string rfc5322_date() {
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  gmtime_r(&t, &tm);
  char buf[64];
  std::strftime(buf, sizeof buf, "%a, %d %b %Y %H:%M:%S +0000", &tm);
  return buf;
}

// data must stay valid until the transfer ends, and sent counts the bytes already handed to
// libcurl.
struct upload {
  std::string_view data;
  std::size_t sent = 0;
};

// Copies as much as fits in libcurl's buffer. Once everything is sent it returns 0, which libcurl
// reads as the end of the upload.
std::size_t read_upload(char* buffer, std::size_t size, std::size_t count, void* user) {
  auto* u = static_cast<upload*>(user);
  std::size_t n = std::min(size * count, u->data.size() - u->sent);
  std::memcpy(buffer, u->data.data() + u->sent, n);
  u->sent += n;
  return n;
}

void global_init() {
  static std::once_flag once;
  // curl_global_init is called only once per process, before the first handle is created.
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace

std::string bare_address(std::string_view mailbox) {
  auto open = mailbox.rfind('<');
  auto close = mailbox.rfind('>');
  if (open != std::string_view::npos && close != std::string_view::npos && close > open) {
    return std::string(trim(mailbox.substr(open + 1, close - open - 1)));
  }
  return std::string(trim(mailbox));
}

std::string format_message(const outgoing_mail& mail, std::string_view message_id_domain) {
  std::string body;
  for (char c : mail.body) {
    if (c == '\r') continue;
    body += c;
  }
  std::string text;
  // Traced: "a\nb" gives "a\r\nb\r\n" and "a\n" gives "a\r\n". A non-empty text always ends in
  // CRLF, and an empty body stays empty.
  for (std::size_t i = 0; i < body.size();) {
    auto end = body.find('\n', i);
    text += body.substr(i, end == std::string::npos ? std::string::npos : end - i);
    text += "\r\n";
    if (end == std::string::npos) break;
    i = end + 1;
  }
  auto encoded = base64(text);
  std::string message;
  message += "Date: " + rfc5322_date() + "\r\n";
  message += "From: " + single_line(mail.from) + "\r\n";
  message += "To: " + single_line(mail.to) + "\r\n";
  message += "Subject: " + encoded_header(mail.subject) + "\r\n";
  message += "Message-ID: <" + util::new_id() + "@" + single_line(message_id_domain) + ">\r\n";
  message += "MIME-Version: 1.0\r\n";
  message += "Content-Type: text/plain; charset=UTF-8\r\n";
  message += "Content-Transfer-Encoding: base64\r\n\r\n";
  // The base64 body is split into lines of at most 76 characters.
  for (std::size_t i = 0; i < encoded.size(); i += 76) message += encoded.substr(i, 76) + "\r\n";
  return message;
}

std::string send_smtp(const smtp_settings& smtp, const outgoing_mail& mail) {
  global_init();
  std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), curl_easy_cleanup);
  if (!curl) return "could not start the SMTP client";
  auto from = bare_address(mail.from);
  // With no '@', find gives npos and npos + 1 wraps to 0, so the whole address becomes the domain.
  auto domain = from.substr(from.find('@') + 1);
  auto message = format_message(mail, domain);
  upload data{message};

  std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> recipients(
      curl_slist_append(nullptr, ("<" + bare_address(mail.to) + ">").c_str()), curl_slist_free_all);
  char error_text[CURL_ERROR_SIZE] = {0};
  CURL* c = curl.get();
  curl_easy_setopt(c, CURLOPT_URL, smtp.url.c_str());
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
  curl_easy_setopt(c, CURLOPT_MAIL_FROM, ("<" + from + ">").c_str());
  curl_easy_setopt(c, CURLOPT_MAIL_RCPT, recipients.get());
  curl_easy_setopt(c, CURLOPT_READFUNCTION, read_upload);
  curl_easy_setopt(c, CURLOPT_READDATA, &data);
  curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, 15L);
  curl_easy_setopt(c, CURLOPT_TIMEOUT, 60L);
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, error_text);
  // Credentials are sent when either the user name or the password is set.
  bool has_credentials = !smtp.username.empty() || !smtp.password.empty();
  if (has_credentials) {
    curl_easy_setopt(c, CURLOPT_USERNAME, smtp.username.c_str());
    curl_easy_setopt(c, CURLOPT_PASSWORD, smtp.password.c_str());
  }
  bool implicit_tls = ascii_lower(smtp.url).rfind("smtps://", 0) == 0;
  curl_easy_setopt(c, CURLOPT_USE_SSL,
                   implicit_tls || has_credentials ? static_cast<long>(CURLUSESSL_ALL)
                                                   : static_cast<long>(CURLUSESSL_TRY));
  CURLcode rc = curl_easy_perform(c);
  // An empty string means the mail was accepted.
  if (rc == CURLE_OK) return {};
  std::string reason = curl_easy_strerror(rc);
  // libcurl's detail text is added on one line after the generic reason.
  if (error_text[0] != '\0') reason += ": " + single_line(error_text);
  return reason;
}

}  // namespace tankora::identity

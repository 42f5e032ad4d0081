#pragma once
// The outgoing mail of the identity service. Every mail is written to the
// mail_outbox table and announced by one log line (recipient and subject, never
// the body). With an SMTP address configured, a background thread also sends it;
// once delivered, its body is dropped from the table since it may hold a code.
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>

#include "identity/service.h"

namespace tankora::identity {

class mailer {
 public:
  // `default_from` is used when smtp.from is empty.
  mailer(storage::database& db, smtp_settings smtp, std::string default_from);
  // Waits for the mail being sent, if any; mails still queued stay unsent in the outbox.
  ~mailer();
  mailer(const mailer&) = delete;
  mailer& operator=(const mailer&) = delete;

  // Throws std::invalid_argument when `to` is not an e-mail address.
  void send(std::string_view to, std::string_view subject, std::string_view body);

  // The subject and body of the last mail queued to `to` (compared lower-cased).
  std::optional<std::pair<std::string, std::string>> last_to(std::string_view to);

 private:
  void run();
  void deliver(const std::string& id);

  storage::database& db_;
  smtp_settings smtp_;
  std::string from_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::string> queue_;
  bool stopping_ = false;
  std::thread worker_;
};

}  // namespace tankora::identity

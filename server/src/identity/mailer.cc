/*
 * Records outgoing mail in the mail_outbox table and, when an SMTP URL is set, delivers it on one
 * background thread. send writes the row and a log line, then pushes the row id onto queue_ under
 * mutex_ and signals wake_. run pops ids in order. deliver reads each row, calls send_smtp, and
 * stores either sent_at, dropping the body, or the error text. Without an SMTP URL, rows stay in
 * the table and are read through last_to.
 */
#include "identity/mailer.h"

#include <stdexcept>

#include "identity/email_address.h"
#include "identity/smtp_client.h"
#include "identity/text.h"
#include "storage/database.h"
#include "util/ids.h"
#include "util/log.h"
#include "util/time.h"

namespace tankora::identity {

mailer::mailer(storage::database& db, smtp_settings smtp, std::string default_from)
    : db_(db),
      smtp_(std::move(smtp)),
      from_(smtp_.from.empty() ? std::move(default_from) : smtp_.from) {
  // The worker exists only with an SMTP URL, and it starts after every member is initialised.
  if (!smtp_.url.empty()) worker_ = std::thread([this] { run(); });
}

mailer::~mailer() {
  {
    std::lock_guard lock(mutex_);
    // Setting stopping_ under the mutex keeps the worker's wait from missing it between its check
    // and its sleep.
    stopping_ = true;
  }
  wake_.notify_all();
  if (worker_.joinable()) worker_.join();
}

void mailer::send(std::string_view to, std::string_view subject, std::string_view body) {
  auto normalized = normalize_email(to);
  // The normalized address is what is stored and logged, so last_to's lowercase lookup finds it.
  if (!normalized) throw std::invalid_argument("The mail's recipient is not an e-mail address.");
  const auto& recipient = *normalized;
  auto id = util::new_id();
  db_.transact([&](storage::session& s) {
    // seq is one more than the current maximum, computed inside the insert: with rows at seq 1 and
    // 2, the new row gets 3. last_to orders by seq first, so created_at ties do not matter.
    s.execute(
        "INSERT INTO mail_outbox (id, seq, recipient, subject, body, created_at) "
        "VALUES (?, (SELECT COALESCE(MAX(seq), 0) + 1 FROM mail_outbox), ?, ?, ?, ?)",
        {id, recipient, std::string(subject), std::string(body),
         util::format_instant(util::now())});
    return true;
  });
  std::string line = "mail queued to ";
  line += recipient;
  line += ": ";
  line += subject;
  // Only recipient and subject are logged; the body, which can hold a code, is not.
  util::log_info(line);
  if (smtp_.url.empty()) return;
  {
    std::lock_guard lock(mutex_);
    // The id is queued only after the row's transaction has run, so the worker can read it.
    queue_.push_back(id);
  }
  wake_.notify_one();
}

std::optional<std::pair<std::string, std::string>> mailer::last_to(std::string_view to) {
  std::optional<std::pair<std::string, std::string>> found;
  db_.read([&](storage::session& s) {
    auto r = s.query_one(
        "SELECT subject, body FROM mail_outbox WHERE recipient = ? ORDER BY seq DESC, "
        "created_at DESC LIMIT 1",
        {ascii_lower(trim(to))});
    if (r) found.emplace(r->text("subject"), r->text("body"));
  });
  return found;
}

void mailer::run() {
  for (;;) {
    std::string id;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
      // Ids still queued at stop are dropped; their rows stay in the table with no sent_at.
      if (stopping_) return;
      id = std::move(queue_.front());
      queue_.pop_front();
    }
    try {
      // Exceptions are logged so one failing mail does not end the worker.
      deliver(id);
    } catch (const std::exception& e) {
      util::log_error(std::string("mail ") + id + " not sent: " + e.what());
    }
  }
}

void mailer::deliver(const std::string& id) {
  outgoing_mail mail;
  bool found = false;
  db_.read([&](storage::session& s) {
    auto r = s.query_one("SELECT recipient, subject, body FROM mail_outbox WHERE id = ?", {id});
    if (!r) return;
    found = true;
    mail = {from_, r->text("recipient"), r->text("subject"), r->text("body")};
  });
  if (!found) return;
  // An empty string from send_smtp is treated as success, anything else as the error text.
  auto failure = send_smtp(smtp_, mail);
  auto now = util::format_instant(util::now());
  db_.transact([&](storage::session& s) {
    if (failure.empty()) {
      // On success the body is cleared and any earlier error removed. On failure only error is
      // set, so the body stays and sent_at stays null.
      s.execute("UPDATE mail_outbox SET sent_at = ?, body = NULL, error = NULL WHERE id = ?",
                {now, id});
    } else {
      s.execute("UPDATE mail_outbox SET error = ? WHERE id = ?", {failure, id});
    }
    return true;
  });
  if (!failure.empty()) util::log_warning("mail to " + mail.to + " not sent: " + failure);
}

}  // namespace tankora::identity

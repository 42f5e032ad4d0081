/*
 * notify_user inserts one unread notification for one member. notify_roles scans the role entries
 * of the organization's active members and keeps those whose role is listed and whose station
 * binding fits. It then notifies each matching user once, in the caller's transaction.
 */
#include "domain/notifications/notify.h"

#include <set>

#include "util/ids.h"
#include "util/time.h"

namespace tankora::domain::notifications {

void notify_user(storage::session& s, std::string_view organization_id, std::string_view user_id,
                 const notice& what) {
  s.execute(
      "INSERT INTO notification (id, organization_id, user_id, type, title, body, link, is_read, "
      "created_at) VALUES (?, ?, ?, ?, ?, ?, ?, 0, ?)",
      {util::new_id(), std::string(organization_id), std::string(user_id), std::string(what.type),
       what.title, what.body, storage::nullable(what.link), util::format_instant(util::now())});
}

void notify_roles(storage::session& s, std::string_view organization_id,
                  std::optional<std::string_view> station_id,
                  std::initializer_list<std::string_view> roles, const notice& what) {
  // A set gives each user one notification even if several of their entries match.
  std::set<std::string> recipients;
  for (const auto& r : s.query("SELECT r.user_id, r.role, r.station_id FROM member_role r "
                               "JOIN membership m ON m.user_id = r.user_id AND m.is_active = 1 "
                               "WHERE r.organization_id = ?",
                               {std::string(organization_id)})) {
    auto role = r.text("role");
    bool wanted = false;
    for (auto code : roles) wanted = wanted || code == role;
    if (!wanted) continue;
    auto bound = r.optional_text("station_id");
    // Entries bound to another station are skipped; organization-wide entries always pass, and
    // with no station_id every bound entry passes too.
    if (bound && station_id && *bound != *station_id) continue;
    recipients.insert(r.text("user_id"));
  }
  for (const auto& user : recipients) notify_user(s, organization_id, user, what);
}

}  // namespace tankora::domain::notifications

/*
 * Reads and writes membership rows, role entries and platform administrator rows within the
 * caller's session. load_caller assembles a caller from the account's email, its active membership
 * with role entries in position order, and its platform_admin row, promoting the configured email
 * on first sight. add_member inserts an active membership and then hands the roles to grant_roles.
 * grant_roles numbers each new entry after the member's highest existing position.
 */
#include "domain/access/members.h"

#include "util/ids.h"
#include "util/time.h"

namespace tankora::domain::access {

rpc::caller load_caller(storage::session& s, std::string_view user_id,
                        std::string_view platform_admin_email) {
  rpc::caller who;
  who.user_id = std::string(user_id);
  // A missing account leaves the email empty, which also rules out the promotion below.
  if (auto account = s.query_one("SELECT email FROM account WHERE id = ?", {who.user_id}))
    who.email = account->text("email");

  // Only an active membership counts; an inactive member gets neither an organization nor roles.
  if (auto member =
          s.query_one("SELECT organization_id FROM membership WHERE user_id = ? AND is_active = 1",
                      {who.user_id})) {
    who.organization_id = member->text("organization_id");
    for (const auto& r : s.query(
             "SELECT role, station_id FROM member_role WHERE user_id = ? AND organization_id = ? "
             "ORDER BY position",
             {who.user_id, *who.organization_id}))
      who.roles.push_back({r.text("role"), r.optional_text("station_id")});
  }

  auto admin = s.query_one(
      "SELECT can_view_all_orgs, can_approve_orgs FROM platform_admin WHERE user_id = ?",
      {who.user_id});
  // Both strings are checked as non-empty, so an unset setting never matches an account without
  // email.
  if (!admin && !platform_admin_email.empty() && !who.email.empty() &&
      who.email == platform_admin_email) {
    make_platform_admin(s, who.user_id);
    // Reading the row back takes the flags from what is stored, not from make_platform_admin's
    // defaults.
    admin = s.query_one(
        "SELECT can_view_all_orgs, can_approve_orgs FROM platform_admin WHERE user_id = ?",
        {who.user_id});
  }
  if (admin) {
    who.is_platform_admin = true;
    who.platform = {admin->boolean("can_view_all_orgs"), admin->boolean("can_approve_orgs")};
  }
  return who;
}

void add_member(storage::session& s, std::string_view organization_id, std::string_view user_id,
                const std::vector<rpc::role_entry>& roles,
                const std::optional<std::string>& phone) {
  s.execute(
      "INSERT INTO membership (user_id, organization_id, phone, is_active, created_at) "
      "VALUES (?, ?, ?, 1, ?)",
      {std::string(user_id), std::string(organization_id), storage::nullable(phone),
       util::format_instant(util::now())});
  grant_roles(s, organization_id, user_id, roles);
}

void grant_roles(storage::session& s, std::string_view organization_id, std::string_view user_id,
                 const std::vector<rpc::role_entry>& roles) {
  // MAX is taken over all of the user's entries, whatever the organization. With positions 1 and 2
  // already held, the new entries get 3 and 4.
  auto last = s.query_one("SELECT MAX(position) AS last FROM member_role WHERE user_id = ?",
                          {std::string(user_id)});
  // The 0 covers a member with no entries yet, so their first role gets position 1.
  std::int64_t position = last ? last->integer("last", 0) : 0;
  for (const auto& entry : roles) {
    s.execute(
        "INSERT INTO member_role (id, user_id, organization_id, role, station_id, position, "
        "created_at) VALUES (?, ?, ?, ?, ?, ?, ?)",
        {util::new_id(), std::string(user_id), std::string(organization_id), entry.role,
         storage::nullable(entry.station_id), ++position, util::format_instant(util::now())});
  }
}

void make_platform_admin(storage::session& s, std::string_view user_id,
                         rpc::platform_permissions rights) {
  // On conflict an existing administrator keeps their current rights; nothing is overwritten.
  s.execute(
      "INSERT INTO platform_admin (user_id, can_view_all_orgs, can_approve_orgs, created_at) "
      "VALUES (?, ?, ?, ?) ON CONFLICT (user_id) DO NOTHING",
      {std::string(user_id), std::int64_t{rights.can_view_all_orgs},
       std::int64_t{rights.can_approve_orgs}, util::format_instant(util::now())});
}

}  // namespace tankora::domain::access

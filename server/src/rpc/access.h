#pragma once
// The role model shared by the service and the pages: role ranks, the primary
// role, the seventeen permission flags, station scoping, and who is calling.
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace tankora::rpc {

// Rank of a role code: pompist 1, cashier 1, shift_supervisor 2, station_manager 3,
// inventory_manager 3, accountant 3, regional_manager 4, proprietor 5,
// platform_admin 6; any other code 0.
int role_rank(std::string_view role);
bool is_known_role(std::string_view role);
// The codes an organization member may be given (every known role but platform_admin).
const std::vector<std::string>& member_roles();

enum class permission {
  view_stations,
  view_shifts,
  view_stock,
  view_suppliers,
  manage_suppliers,
  record_verification,
  view_discrepancies,
  manage_credit,
  view_credit_data,
  view_reports,
  view_expenses,
  create_expenses,
  approve_expenses,
  manage_budgets,
  manage_expense_categories,
  manage_users,
  manage_settings,
};

// Whether `role` (a primary role code) holds `p`, by the flag table.
bool grants(std::string_view role, permission p);
// "canViewStations", ...
std::string_view flag_name(permission p);

struct role_entry {
  std::string role;
  std::optional<std::string> station_id;  // nullopt: the whole organization
};

// Primary role: the entry of highest rank, the earlier entry winning a tie.
std::optional<role_entry> primary_role(const std::vector<role_entry>& roles);

struct platform_permissions {
  bool can_view_all_orgs = false;
  bool can_approve_orgs = false;
};

// Who is calling, as established from the bearer token. A caller with no
// organization is a signed-in account that has not joined or created one yet.
struct caller {
  std::string user_id;
  std::string email;
  std::optional<std::string> organization_id;
  std::vector<role_entry> roles;  // in the order they were granted
  bool is_platform_admin = false;
  platform_permissions platform;

  std::optional<std::string> primary_role_code() const;
  bool can(permission p) const;
  // The stations this caller may see: nullopt for every station of the
  // organization; otherwise the stations bound to the entries that carry the
  // primary role's code (a station-bound manager of two stations sees both).
  std::optional<std::set<std::string>> station_scope() const;
  bool may_see_station(std::string_view station_id) const;
};

// Who may call a procedure.
struct access_rule {
  enum class audience {
    anyone,          // no token needed (the `public` family)
    signed_in,       // any valid token, with or without an organization
    member,          // a member of an organization, any role
    permission,      // a member whose primary role grants `needed`
    roles,           // a member whose primary role is one of `allowed_roles`
    platform_admin,  // a platform administrator
  };
  audience who = audience::member;
  permission needed = permission::view_stations;
  std::vector<std::string> allowed_roles;

  static access_rule anyone() { return {audience::anyone}; }
  static access_rule signed_in() { return {audience::signed_in}; }
  static access_rule member() { return {audience::member}; }
  static access_rule flag(permission p) { return {audience::permission, p}; }
  static access_rule any_role_of(std::vector<std::string> roles) {
    return {audience::roles, permission::view_stations, std::move(roles)};
  }
  static access_rule platform_admin() { return {audience::platform_admin}; }
};

// Whether `who` (nullptr: no valid token) passes `rule`.
enum class access_decision { allowed, unauthorized, forbidden };
access_decision decide(const access_rule& rule, const caller* who);

}  // namespace tankora::rpc

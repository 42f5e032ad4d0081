/*
 * Decides what a caller may do from the role codes they hold. Each known role has a rank, and the
 * highest-ranked role a caller holds becomes their primary role. Permission flags come from a
 * fixed table listing the roles that grant each flag. The station scope comes from the primary
 * role's entries only. decide() combines a procedure's access rule with the caller to allow the
 * call, refuse it as unauthorized, or forbid it.
 */
#include "rpc/access.h"

#include <algorithm>
#include <array>
#include <utility>

namespace tankora::rpc {
namespace {

// Ranks only order roles for choosing the primary one, and any code not listed ranks 0.
// platform_admin ranks highest but is left out of member_roles.
constexpr std::array<std::pair<std::string_view, int>, 9> role_ranks{{
    {"pompist", 1},
    {"cashier", 1},
    {"shift_supervisor", 2},
    {"station_manager", 3},
    {"inventory_manager", 3},
    {"accountant", 3},
    {"regional_manager", 4},
    {"proprietor", 5},
    {"platform_admin", 6},
}};

struct flag_row {
  permission flag;
  std::string_view name;
  std::vector<std::string_view> roles;
};

// The same table the pages use to show or hide navigation; the service applies
// it to every procedure so a hidden page is also a refused call.
const std::vector<flag_row>& flag_table() {
  // Built once on first use. Initialising a function-local static is thread-safe in C++.
  static const std::vector<flag_row> table{
      {permission::view_stations,
       "canViewStations",
       {"station_manager", "inventory_manager", "accountant", "regional_manager", "proprietor"}},
      {permission::view_shifts,
       "canViewShifts",
       {"shift_supervisor", "station_manager", "regional_manager", "proprietor"}},
      {permission::view_stock,
       "canViewStock",
       {"shift_supervisor", "inventory_manager", "station_manager", "regional_manager",
        "proprietor"}},
      {permission::view_suppliers,
       "canViewSuppliers",
       {"inventory_manager", "station_manager", "regional_manager", "proprietor"}},
      {permission::manage_suppliers,
       "canManageSuppliers",
       {"inventory_manager", "station_manager", "regional_manager", "proprietor"}},
      {permission::record_verification,
       "canRecordVerification",
       {"station_manager", "regional_manager", "proprietor"}},
      {permission::view_discrepancies,
       "canViewDiscrepancies",
       {"station_manager", "regional_manager", "proprietor"}},
      {permission::manage_credit,
       "canManageCredit",
       {"station_manager", "regional_manager", "proprietor"}},
      {permission::view_credit_data,
       "canViewCreditData",
       {"accountant", "station_manager", "regional_manager", "proprietor"}},
      {permission::view_reports,
       "canViewReports",
       {"accountant", "station_manager", "regional_manager", "proprietor"}},
      {permission::view_expenses,
       "canViewExpenses",
       {"accountant", "station_manager", "regional_manager", "proprietor"}},
      {permission::create_expenses,
       "canCreateExpenses",
       {"station_manager", "regional_manager", "proprietor"}},
      {permission::approve_expenses, "canApproveExpenses", {"regional_manager", "proprietor"}},
      {permission::manage_budgets,
       "canManageBudgets",
       {"accountant", "regional_manager", "proprietor"}},
      {permission::manage_expense_categories,
       "canManageExpenseCategories",
       {"accountant", "regional_manager", "proprietor"}},
      {permission::manage_users, "canManageUsers", {"proprietor"}},
      {permission::manage_settings, "canManageSettings", {"proprietor"}},
  };
  return table;
}

const flag_row& row_of(permission p) {
  const auto& table = flag_table();
  // The find_if result is dereferenced unchecked, so any permission passed here must have a row in
  // flag_table.
  return *std::find_if(table.begin(), table.end(), [p](const flag_row& r) { return r.flag == p; });
}

}  // namespace

int role_rank(std::string_view role) {
  for (const auto& [code, rank] : role_ranks)
    if (code == role) return rank;
  return 0;
}

// A role is known exactly when it appears in role_ranks, since every listed rank is at least 1.
bool is_known_role(std::string_view role) { return role_rank(role) > 0; }

const std::vector<std::string>& member_roles() {
  // Computed once as the codes in rank-table order minus platform_admin: eight roles.
  static const std::vector<std::string> roles = [] {
    std::vector<std::string> out;
    for (const auto& [code, rank] : role_ranks)
      if (code != "platform_admin") out.emplace_back(code);
    return out;
  }();
  return roles;
}

// An exact match against the permission's role list; ranks play no part. The accountant (rank 3)
// lacks canViewShifts while the shift_supervisor (rank 2) has it. proprietor is listed for every
// flag and platform_admin for none.
bool grants(std::string_view role, permission p) {
  const auto& roles = row_of(p).roles;
  return std::find(roles.begin(), roles.end(), role) != roles.end();
}

std::string_view flag_name(permission p) { return row_of(p).name; }

// Keeps the first entry with a strictly higher rank, so ties go to the earlier entry: cashier then
// pompist (both rank 1) gives cashier. Empty input gives nullopt.
std::optional<role_entry> primary_role(const std::vector<role_entry>& roles) {
  const role_entry* best = nullptr;
  for (const auto& entry : roles)
    if (best == nullptr || role_rank(entry.role) > role_rank(best->role)) best = &entry;
  if (best == nullptr) return std::nullopt;
  return *best;
}

std::optional<std::string> caller::primary_role_code() const {
  auto primary = primary_role(roles);
  if (!primary) return std::nullopt;
  return primary->role;
}

// Only the primary role counts: a caller holding accountant then station_manager (both rank 3)
// gets only the accountant's flags.
bool caller::can(permission p) const {
  auto code = primary_role_code();
  return code && grants(*code, p);
}

// nullopt means every station and is returned as soon as an entry of the primary role has no
// station_id. A caller with no roles gets an empty set, meaning no station. Entries of other roles
// are ignored, so {station_manager@A, station_manager@B, cashier@C} gives {A, B}.
std::optional<std::set<std::string>> caller::station_scope() const {
  auto code = primary_role_code();
  std::set<std::string> stations;
  if (!code) return stations;
  for (const auto& entry : roles) {
    if (entry.role != *code) continue;
    if (!entry.station_id) return std::nullopt;
    stations.insert(*entry.station_id);
  }
  return stations;
}

bool caller::may_see_station(std::string_view station_id) const {
  auto scope = station_scope();
  // No scope means every station, otherwise the id must be in the set.
  return !scope || scope->contains(std::string(station_id));
}

access_decision decide(const access_rule& rule, const caller* who) {
  using audience = access_rule::audience;
  if (rule.who == audience::anyone) return access_decision::allowed;
  // Only anyone-rules pass without a caller, and every other audience reports a missing caller as
  // unauthorized.
  if (who == nullptr) return access_decision::unauthorized;
  switch (rule.who) {
    // This anyone case repeats the early return above only so the switch lists every audience.
    case audience::anyone:
    case audience::signed_in:
      return access_decision::allowed;
    case audience::platform_admin:
      return who->is_platform_admin ? access_decision::allowed : access_decision::forbidden;
    case audience::member:
    case audience::permission:
    case audience::roles:
      break;
  }
  // Member, permission and role rules all need an organization and at least one role; being a
  // platform admin does not count here.
  if (!who->organization_id || who->roles.empty()) return access_decision::forbidden;
  if (rule.who == audience::member) return access_decision::allowed;
  if (rule.who == audience::permission)
    return who->can(rule.needed) ? access_decision::allowed : access_decision::forbidden;
  // Role rules check only the primary role: a caller holding cashier and station_manager fails a
  // rule that lists only cashier, because station_manager ranks higher.
  auto code = who->primary_role_code();
  bool listed = code && std::find(rule.allowed_roles.begin(), rule.allowed_roles.end(), *code) !=
                            rule.allowed_roles.end();
  return listed ? access_decision::allowed : access_decision::forbidden;
}

}  // namespace tankora::rpc

/*
 * Tests for the role model in access.h: the rank table, how the primary role is chosen, the exact
 * permission flags of each role, how a caller's station scope is derived, and what decide returns
 * for each audience against callers with and without a token, an organization or the
 * platform-admin mark. Callers are built with designated initializers, and most checks run over
 * tables of expected outcomes.
 */
#include <gtest/gtest.h>

#include "rpc/access.h"

namespace tankora::rpc {
namespace {

// Any code outside the table ranks 0, including the empty string and "owner", which is not a role
// code here. The eight member roles are the nine ranked codes minus platform_admin.
TEST(role_model_test, ranks_follow_the_table_and_unknown_codes_rank_zero) {
  EXPECT_EQ(role_rank("pompist"), 1);
  EXPECT_EQ(role_rank("cashier"), 1);
  EXPECT_EQ(role_rank("shift_supervisor"), 2);
  EXPECT_EQ(role_rank("accountant"), 3);
  EXPECT_EQ(role_rank("regional_manager"), 4);
  EXPECT_EQ(role_rank("proprietor"), 5);
  EXPECT_EQ(role_rank("platform_admin"), 6);
  EXPECT_EQ(role_rank("owner"), 0);
  EXPECT_EQ(role_rank(""), 0);
  EXPECT_EQ(member_roles().size(), 8U);
}

// An empty list has no primary role, so the result is nullopt rather than a default entry.
TEST(role_model_test, primary_role_is_highest_rank_with_earlier_entry_winning_ties) {
  EXPECT_FALSE(primary_role({}).has_value());
  EXPECT_EQ(primary_role({{"pompist", "s1"}, {"station_manager", "s1"}})->role, "station_manager");
  // Same rank: the earlier entry wins.
  EXPECT_EQ(primary_role({{"accountant", {}}, {"inventory_manager", {}}})->role, "accountant");
  EXPECT_EQ(primary_role({{"inventory_manager", {}}, {"accountant", {}}})->role,
            "inventory_manager");
  // An unknown code never beats a known one but still counts when alone.
  EXPECT_EQ(primary_role({{"mystery", {}}, {"cashier", {}}})->role, "cashier");
  // An unknown code ranks 0, yet as the only entry it is still the highest rank present.
  EXPECT_EQ(primary_role({{"mystery", {}}})->role, "mystery");
}

// One role and the complete list of flags it must hold; every flag missing from the list is
// expected to be refused.
struct flag_case {
  const char* role;
  std::vector<permission> granted;
};

// platform_admin is listed with no flags: the flag table grants it nothing, even though it has the
// highest rank.
TEST(role_model_test, flags_match_the_role_table) {
  using p = permission;
  std::vector<flag_case> cases{
      {"pompist", {}},
      {"cashier", {}},
      {"platform_admin", {}},
      {"shift_supervisor", {p::view_shifts, p::view_stock}},
      {"inventory_manager",
       {p::view_stations, p::view_stock, p::view_suppliers, p::manage_suppliers}},
      {"accountant",
       {p::view_stations, p::view_credit_data, p::view_reports, p::view_expenses, p::manage_budgets,
        p::manage_expense_categories}},
      {"station_manager",
       {p::view_stations, p::view_shifts, p::view_stock, p::view_suppliers, p::manage_suppliers,
        p::record_verification, p::view_discrepancies, p::manage_credit, p::view_credit_data,
        p::view_reports, p::view_expenses, p::create_expenses}},
      {"regional_manager",
       {p::view_stations, p::view_shifts, p::view_stock, p::view_suppliers, p::manage_suppliers,
        p::record_verification, p::view_discrepancies, p::manage_credit, p::view_credit_data,
        p::view_reports, p::view_expenses, p::create_expenses, p::approve_expenses,
        p::manage_budgets, p::manage_expense_categories}},
  };
  for (const auto& c : cases) {
    // Walks every enumerator by integer value from 0 through manage_settings, so this only covers
    // all flags while manage_settings stays the last enumerator.
    for (int i = 0; i <= static_cast<int>(p::manage_settings); ++i) {
      auto flag = static_cast<p>(i);
      bool expected = std::find(c.granted.begin(), c.granted.end(), flag) != c.granted.end();
      // The failure message names the role and the flag, so a single wrong cell of the table can
      // be found.
      EXPECT_EQ(grants(c.role, flag), expected) << c.role << " " << flag_name(flag);
    }
  }
  // proprietor is checked apart from the table because it must hold every flag.
  for (int i = 0; i <= static_cast<int>(p::manage_settings); ++i)
    EXPECT_TRUE(grants("proprietor", static_cast<p>(i)));
}

// station_manager (rank 3) outranks pompist and comes first, so the scope is the stations of both
// station_manager entries, {s1, s2}; s3 is bound only to the pompist entry and is left out.
TEST(caller_test, station_scope_comes_from_entries_of_the_primary_role) {
  caller manager{
      .user_id = "u",
      .organization_id = "o",
      .roles = {{"station_manager", "s1"}, {"pompist", "s3"}, {"station_manager", "s2"}}};
  auto scope = manager.station_scope();
  ASSERT_TRUE(scope.has_value());
  EXPECT_EQ(*scope, (std::set<std::string>{"s1", "s2"}));
  EXPECT_TRUE(manager.may_see_station("s2"));
  EXPECT_FALSE(manager.may_see_station("s3"));

  // The primary proprietor entry has no station, so the scope is nullopt (the whole organization),
  // even though the other entry is bound to s1.
  caller owner{.user_id = "u",
               .organization_id = "o",
               .roles = {{"proprietor", {}}, {"station_manager", "s1"}}};
  EXPECT_FALSE(owner.station_scope().has_value());
  EXPECT_TRUE(owner.may_see_station("anything"));

  // With no roles the scope is an empty set, not nullopt, so this caller sees no station at all.
  caller nobody{.user_id = "u", .organization_id = "o"};
  EXPECT_TRUE(nobody.station_scope()->empty());
  EXPECT_FALSE(nobody.may_see_station("s1"));
}

// nullptr stands for a request with no valid token and gives unauthorized for every rule except
// anyone. A signed-in caller without an organization gets forbidden from member rules, and so does
// a platform admin with no organization.
TEST(access_rule_test, decisions) {
  caller pompist{.user_id = "u1", .organization_id = "o", .roles = {{"pompist", "s1"}}};
  caller owner{.user_id = "u2", .organization_id = "o", .roles = {{"proprietor", {}}}};
  caller newcomer{.user_id = "u3"};
  caller operator_account{.user_id = "u4", .is_platform_admin = true};
  using d = access_decision;
  struct row {
    access_rule rule;
    const caller* who;
    d expected;
  };
  std::vector<row> rows{
      {access_rule::anyone(), nullptr, d::allowed},
      {access_rule::signed_in(), nullptr, d::unauthorized},
      {access_rule::signed_in(), &newcomer, d::allowed},
      {access_rule::member(), &newcomer, d::forbidden},
      {access_rule::member(), &pompist, d::allowed},
      {access_rule::flag(permission::view_shifts), &pompist, d::forbidden},
      {access_rule::flag(permission::view_shifts), &owner, d::allowed},
      {access_rule::flag(permission::view_shifts), nullptr, d::unauthorized},
      {access_rule::any_role_of({"pompist", "cashier"}), &pompist, d::allowed},
      {access_rule::any_role_of({"cashier"}), &pompist, d::forbidden},
      {access_rule::platform_admin(), &owner, d::forbidden},
      {access_rule::platform_admin(), &operator_account, d::allowed},
      {access_rule::member(), &operator_account, d::forbidden},
  };
  // The row index goes into the failure message to identify the failing case.
  for (std::size_t i = 0; i < rows.size(); ++i)
    EXPECT_EQ(decide(rows[i].rule, rows[i].who), rows[i].expected) << "row " << i;
}

}  // namespace
}  // namespace tankora::rpc

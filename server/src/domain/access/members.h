#pragma once
// Membership of an account in an organization and its role entries, and the
// establishment of who is calling from an account id.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "rpc/access.h"
#include "storage/database.h"

namespace tankora::domain::access {

// The caller behind `user_id`: organization, role entries in granted order and
// platform rights. `platform_admin_email` (may be empty) names the account that
// is made platform administrator on its first call, so a new deployment can be
// administered without touching the database.
rpc::caller load_caller(storage::session& s, std::string_view user_id,
                        std::string_view platform_admin_email);

// Makes `user_id` a member of `organization_id` with `roles` (in that order).
// Throws storage::error(unique_violation) when the account already belongs to
// an organization.
void add_member(storage::session& s, std::string_view organization_id, std::string_view user_id,
                const std::vector<rpc::role_entry>& roles,
                const std::optional<std::string>& phone = std::nullopt);

// Appends role entries after the member's existing ones.
void grant_roles(storage::session& s, std::string_view organization_id, std::string_view user_id,
                 const std::vector<rpc::role_entry>& roles);

void make_platform_admin(storage::session& s, std::string_view user_id,
                         rpc::platform_permissions rights = {true, true});

}  // namespace tankora::domain::access

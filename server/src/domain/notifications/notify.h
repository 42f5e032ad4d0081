#pragma once
// Raising notifications for members; called by other procedure families in the
// transaction of the change that causes them.
#include <optional>
#include <string>
#include <string_view>

#include "storage/database.h"

namespace tankora::domain::notifications {

struct notice {
  std::string_view type;  // "discrepancy_pending", "low_stock", ...
  std::string title;
  std::string body;
  std::optional<std::string> link;  // a page address such as "/dashboard/shifts/<id>"
};

void notify_user(storage::session& s, std::string_view organization_id, std::string_view user_id,
                 const notice& what);

// Every member of the organization whose role entries include one of `roles`
// for `station_id` or for the whole organization.
void notify_roles(storage::session& s, std::string_view organization_id,
                  std::optional<std::string_view> station_id,
                  std::initializer_list<std::string_view> roles, const notice& what);

}  // namespace tankora::domain::notifications

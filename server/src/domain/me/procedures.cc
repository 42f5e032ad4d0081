/*
 * Serves me.get, building the signed-in caller's profile from the caller already loaded in the
 * context. Only the organization summary needs the database, read in a separate read transaction
 * and only when the caller belongs to one.
 */
#include "domain/me/procedures.h"

#include <boost/json.hpp>

#include "rpc/transaction.h"

namespace tankora::domain::me {
namespace json = boost::json;

namespace {

rpc::result<json::value> get(rpc::context& ctx, rpc::input&) {
  const auto& who = ctx.user();
  json::array roles;
  for (const auto& entry : who.roles) {
    json::object item;
    item["role"] = entry.role;
    // Organization-wide entries carry a JSON null stationId.
    item["stationId"] = entry.station_id ? json::value(*entry.station_id) : json::value(nullptr);
    roles.push_back(std::move(item));
  }
  json::object answer;
  answer["userId"] = who.user_id;
  answer["email"] = who.email;
  answer["roles"] = std::move(roles);
  answer["isPlatformAdmin"] = who.is_platform_admin;
  auto primary = who.primary_role_code();
  answer["primaryRole"] = primary ? json::value(*primary) : json::value(nullptr);
  // Stays null for callers without an organization, or whose organization row is not found.
  answer["organization"] = nullptr;
  if (who.organization_id) {
    auto org = rpc::in_read<std::optional<storage::row>>(ctx.db, [&](storage::session& s) {
      return s.query_one("SELECT id, name, slug, approval_status FROM organization WHERE id = ?",
                         {*who.organization_id});
    });
    if (org) {
      answer["organization"] = json::object{{"id", org->text("id")},
                                            {"name", org->text("name")},
                                            {"slug", org->text("slug")},
                                            {"approvalStatus", org->text("approval_status")}};
    }
  }
  return json::value(std::move(answer));
}

}  // namespace

void register_procedures(rpc::registry& procedures) {
  procedures.query("me.get", rpc::access_rule::signed_in(), get);
}

}  // namespace tankora::domain::me

/*
 * Serves organization.get, returning the caller's organization as its settings page shows it. The
 * caller must hold manage_settings, and the row is read in a read transaction. Nullable columns
 * come back as JSON null instead of empty text.
 */
#include "domain/organizations/procedures.h"

#include <boost/json.hpp>

#include "rpc/transaction.h"

namespace tankora::domain::organizations {
namespace json = boost::json;

namespace {

// Maps a null column to JSON null so the client can tell an unset field from an empty one.
json::value text_or_null(const storage::row& r, std::string_view column) {
  auto value = r.optional_text(column);
  return value ? json::value(*value) : json::value(nullptr);
}

rpc::result<json::value> get(rpc::context& ctx, rpc::input&) {
  auto org = rpc::in_read<std::optional<storage::row>>(ctx.db, [&](storage::session& s) {
    return s.query_one(
        "SELECT id, name, slug, contact_email, contact_phone, address, approval_status, language "
        "FROM organization WHERE id = ?",
        {ctx.organization_id()});
  });
  // Not found when the caller's organization id has no row.
  if (!org) return rpc::error::not_found("Organization not found");
  return json::value(json::object{{"id", org->text("id")},
                                  {"name", org->text("name")},
                                  {"slug", org->text("slug")},
                                  {"contactEmail", text_or_null(*org, "contact_email")},
                                  {"contactPhone", text_or_null(*org, "contact_phone")},
                                  {"address", text_or_null(*org, "address")},
                                  {"approvalStatus", org->text("approval_status")},
                                  {"language", org->text("language")}});
}

}  // namespace

void register_procedures(rpc::registry& procedures) {
  procedures.query("organization.get", rpc::access_rule::flag(rpc::permission::manage_settings),
                   get);
}

}  // namespace tankora::domain::organizations

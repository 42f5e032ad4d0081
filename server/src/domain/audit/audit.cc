/*
 * Writes audit_entry rows. record attributes a change to the calling user and their organization,
 * while record_system leaves the actor null. Both go through insert, which adds a fresh id, the
 * current time and the details serialized as JSON text.
 */
#include "domain/audit/audit.h"

#include <boost/json/serialize.hpp>

#include "util/ids.h"
#include "util/time.h"

namespace tankora::domain::audit {
namespace {

void insert(storage::session& s, const std::optional<std::string>& organization_id,
            const std::optional<std::string>& actor, const change& what) {
  s.execute(
      "INSERT INTO audit_entry (id, organization_id, actor_user_id, action, entity_type, "
      "entity_id, details, created_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
      {util::new_id(), storage::nullable(organization_id), storage::nullable(actor),
       std::string(what.action), std::string(what.entity_type), storage::nullable(what.entity_id),
       boost::json::serialize(what.details), util::format_instant(util::now())});
}

}  // namespace

void record(storage::session& s, const rpc::caller& who, const change& what) {
  // A caller without an organization produces an entry with a null organization.
  insert(s, who.organization_id, who.user_id, what);
}

void record_system(storage::session& s, const std::optional<std::string>& organization_id,
                   const change& what) {
  insert(s, organization_id, std::nullopt, what);
}

}  // namespace tankora::domain::audit

/*
 * Seeds the demo organization's field workers and works out, from the members' role entries, who
 * staffs and manages each station. add_field_staff walks a fixed worker list. For each worker it
 * reuses or creates an account by email and adds a membership only when the account has none yet,
 * each in its own transaction. find_people reads the role entries of active members in grant
 * order. It picks the owner, the stock keeper and each station's manager by first match, and fills
 * each station's roster from workers bound to it, topped up from organization-wide ones.
 */
#include "demo/staff.h"

#include <algorithm>

#include "domain/access/members.h"
#include "identity/service.h"

namespace tankora::demo {
namespace {

// station indexes into the station_ids passed to add_field_staff.
struct field_worker {
  const char* email;
  const char* first_name;
  const char* last_name;
  const char* role;
  int station;  // position in name order; -1: the whole organization
};

// Stations 1 and 2 each get two pompists and one cashier; the single entry at -1 belongs to no
// station.
const field_worker field_staff[] = {
    {"ousmane.diop@tankora-demo.example", "Ousmane", "Diop", "pompist", -1},
    {"paul.atangana@tankora-demo.example", "Paul", "Atangana", "pompist", 1},
    {"esther.ngobassa@tankora-demo.example", "Esther", "Ngo Bassa", "pompist", 1},
    {"yves.nkodo@tankora-demo.example", "Yves", "Nkodo", "cashier", 1},
    {"moussa.bello@tankora-demo.example", "Moussa", "Bello", "pompist", 2},
    {"brigitte.eyenga@tankora-demo.example", "Brigitte", "Eyenga", "pompist", 2},
    {"alain.tchatchoua@tankora-demo.example", "Alain", "Tchatchoua", "cashier", 2},
};

// Only these roles are placed on pump rosters.
bool works_pumps(const std::string& role) {
  return role == "pompist" || role == "cashier" || role == "shift_supervisor";
}

}  // namespace

void add_field_staff(storage::database& db, identity::service& identity,
                     const std::string& organization_id,
                     const std::vector<std::string>& station_ids) {
  for (const auto& worker : field_staff) {
    // Workers bound past the end of station_ids are skipped; with two stations, those bound to
    // index 2 are dropped, while -1 is always kept.
    if (worker.station >= static_cast<int>(station_ids.size())) continue;
    auto user_id = identity.find_account_by_email(worker.email);
    // Looking the account up by email first means a rerun reuses the account rather than creating
    // another.
    if (!user_id)
      user_id = identity.create_account({worker.email, std::nullopt, std::string(worker.first_name),
                                         std::string(worker.last_name)});
    std::optional<std::string> station;
    if (worker.station >= 0) station = station_ids[std::size_t(worker.station)];
    db.transact([&](storage::session& s) {
      // A membership for this user in any organization makes the transaction return false without
      // writing, which avoids add_member's unique violation.
      if (s.query_one("SELECT user_id FROM membership WHERE user_id = ?", {*user_id})) return false;
      domain::access::add_member(s, organization_id, *user_id, {{worker.role, station}});
      return true;
    });
  }
}

people find_people(storage::session& s, const std::string& organization_id,
                   const std::vector<std::string>& station_ids,
                   const std::vector<std::size_t>& pumps) {
  struct entry {
    std::string user_id;
    std::string role;
    std::optional<std::string> station_id;
  };
  std::vector<entry> entries;
  // Ordering by creation time, then position, then user id makes every "first" pick below repeat
  // between runs.
  for (const auto& r :
       s.query("SELECT r.user_id, r.role, r.station_id FROM member_role r "
               "JOIN membership m ON m.user_id = r.user_id AND m.is_active = 1 "
               "WHERE r.organization_id = ? ORDER BY r.created_at, r.position, r.user_id",
               {organization_id}))
    entries.push_back({r.text("user_id"), r.text("role"), r.optional_text("station_id")});

  auto first_with = [&](std::string_view role,
                        const std::optional<std::string>& station) -> std::optional<std::string> {
    for (const auto& e : entries)
      if (e.role == role && e.station_id == station) return e.user_id;
    return std::nullopt;
  };

  people out;
  out.owner = first_with("proprietor", std::nullopt);
  out.stock_keeper = first_with("inventory_manager", std::nullopt);
  // With no inventory_manager, the owner records deliveries.
  if (!out.stock_keeper) out.stock_keeper = out.owner;
  auto regional = first_with("regional_manager", std::nullopt);

  std::vector<std::string> floating;
  // Organization-wide pump workers form one pool, handed out front first; each goes to at most one
  // station, so earlier stations in station_ids get first pick.
  for (const auto& e : entries)
    if (works_pumps(e.role) && !e.station_id) floating.push_back(e.user_id);
  for (std::size_t i = 0; i < station_ids.size(); ++i) {
    const auto& station = station_ids[i];
    auto& roster = out.rosters[station];
    for (const auto& e : entries)
      if (works_pumps(e.role) && e.station_id == station &&
          std::find(roster.begin(), roster.end(), e.user_id) == roster.end())
        roster.push_back(e.user_id);
    // A station is topped up to one worker per pump plus one: with 3 pumps and 2 bound workers it
    // takes up to 2 from the pool. pumps must have an entry for each station index.
    while (roster.size() < pumps[i] + 1 && !floating.empty()) {
      roster.push_back(floating.front());
      floating.erase(floating.begin());
    }
    auto manager = first_with("station_manager", station);
    // A station without its own manager falls back to the regional manager, then to the owner.
    if (!manager) manager = regional;
    if (!manager) manager = out.owner;
    // A station for which no candidate exists gets no entry in managers.
    if (manager) out.managers[station] = *manager;
  }
  return out;
}

}  // namespace tankora::demo

#pragma once
// The people of the demo history: the field staff it adds, and who among the
// members works the pumps, corrects shifts and receives deliveries.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "storage/database.h"

namespace tankora::identity {
class service;
}

namespace tankora::demo {

// Adds the demo's pompists and cashiers: three bound to each of the second
// and third stations (in name order) and one, for the nights, to the whole
// organization. Accounts without passwords; members already there are kept.
void add_field_staff(storage::database& db, identity::service& identity,
                     const std::string& organization_id,
                     const std::vector<std::string>& station_ids);

struct people {
  // Per station: who works its pumps (pompists, cashiers and shift supervisors
  // bound to it, then members of those roles for the whole organization while
  // the station is short of one person per pump plus one).
  std::map<std::string, std::vector<std::string>> rosters;
  // Per station: the manager who corrects its shifts and settles its
  // discrepancies.
  std::map<std::string, std::string> managers;
  std::optional<std::string> stock_keeper;  // records deliveries
  std::optional<std::string> owner;         // sets prices
};

// `pumps` gives each station's pump count, in the order of `station_ids`.
people find_people(storage::session& s, const std::string& organization_id,
                   const std::vector<std::string>& station_ids,
                   const std::vector<std::size_t>& pumps);

}  // namespace tankora::demo

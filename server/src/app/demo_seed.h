#pragma once
// The demo organization that `make run` starts with.
#include <string>
#include <vector>

namespace tankora::storage {
class database;
}
namespace tankora::identity {
class service;
}

namespace tankora::app {

struct demo_account {
  std::string role;  // a role code, or "platform_admin"
  std::string email;
};

struct demo_outcome {
  bool seeded = false;  // false: the database already held an organization
  std::vector<demo_account> accounts;
};

// Seeds an empty database: one approved organization with three stations
// (tanks, pumps, nozzles, prices), one member per role and a platform
// administrator, all with `password`, and `history_days` days of worked
// shifts before today. Safe to run again after a failure.
demo_outcome seed_demo(storage::database& db, identity::service& identity,
                       const std::string& password, int history_days = 90);

}  // namespace tankora::app

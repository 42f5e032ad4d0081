#pragma once
// Months of history for the demo organization: shifts worked day and night at
// every pump (a few still open now), with gaps, cash and volume differences
// and some corrections, the deliveries that kept the tanks supplied, a price
// change, and older discrepancies already resolved. Written through the same
// shift records code as the procedures (domain/shifts/records.h), so every
// figure is what the service itself would have computed. Raises no
// notifications: they would all carry today's date.
#include <cstdint>
#include <string>

namespace tankora::storage {
class database;
}
namespace tankora::identity {
class service;
}

namespace tankora::demo {

struct history_options {
  int days = 90;                    // 0: no history
  std::uint64_t seed = 20'261'216;  // the same seed gives the same history
  std::string organization_slug = "tankora-demo";
};

struct history_outcome {
  int shifts = 0;
  int open_shifts = 0;
  int deliveries = 0;
  int discrepancies = 0;
  int corrections = 0;
};

// Adds the field staff (accounts without passwords: they work in the field
// application, not here) and the history to the organization with the slug,
// whose stations must not have been worked yet. The tanks and nozzles end at
// the volumes and indices they hold when this is called. One transaction per
// day; throws on any refusal of the shift records (a fault of the plan).
history_outcome seed_history(storage::database& db, identity::service& identity,
                             const history_options& options = {});

}  // namespace tankora::demo

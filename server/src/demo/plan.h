#pragma once
// The demo history as a plan, before anything is written: which shifts were
// worked at which pump by whom, what they sold, where the gaps, cash and
// volume differences and corrections fall, and which deliveries kept the
// tanks supplied. Pure and deterministic: the same stations, instant and seed
// give the same plan.
//
// The plan ends where the seeded equipment stands now: every tank at its
// seeded volume and every nozzle at its seeded index. It is worked out
// backwards from there, so the history leads up to the figures the stations
// show.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "util/time.h"

namespace tankora::demo {

struct tank_facts {
  std::string id;
  std::string fuel_type;
  std::int64_t capacity_ml;
  std::int64_t volume_now_ml;
};

struct nozzle_facts {
  std::string id;
  std::size_t tank;  // index into the station's tanks
  std::int64_t index_now_ml;
};

struct pump_facts {
  std::string id;
  std::vector<nozzle_facts> nozzles;
};

struct station_facts {
  std::string id;
  std::vector<tank_facts> tanks;
  std::vector<pump_facts> pumps;
  // Who works the pumps, one slot of the day each: the first pump's night
  // shift and every pump's day shift. Needs pumps + 1 people for a full roster.
  std::vector<std::string> staff;
  double trade = 1;  // how busy the station is, 1 for the busiest
  bool takes_cards = false;
};

struct planned_shift {
  std::size_t pump;
  std::string employee_id;
  bool night = false;
  util::instant open_at;
  std::optional<util::instant> close_at;  // nullopt: still being worked now
  std::vector<std::int64_t> gap_ml;       // per nozzle, above the last end index
  std::vector<std::int64_t> sold_ml;      // per nozzle, what the meters really show
  // A mistyped end index on one nozzle, set right by a manager later.
  std::optional<std::size_t> misread_nozzle;
  std::int64_t misread_ml = 0;
  std::optional<util::instant> correct_at;
  // Cash counted against what the true sales call for.
  std::int64_t cash_variance = 0;
  int mobile_money_percent = 0;
  int card_percent = 0;
  int other_percent = 0;
  // Dips at both ends; per nozzle, how far the closing dip of its tank is off
  // from what the meters say.
  bool dips = false;
  std::vector<std::int64_t> dip_error_ml;
};

struct planned_delivery {
  std::size_t tank;
  std::int64_t volume_ml;  // whole litres
  util::instant at;
};

enum class event_kind { open, close, correct, deliver };

// Things happening at one station, in the order they are replayed.
struct event {
  event_kind kind;
  util::instant at;
  std::size_t index;  // into shifts, or into deliveries for deliver
};

struct station_plan {
  std::vector<planned_shift> shifts;
  std::vector<planned_delivery> deliveries;
  std::vector<event> events;
  std::vector<std::int64_t> tank_start_ml;                 // per tank, before the first event
  std::vector<std::vector<std::int64_t>> nozzle_start_ml;  // per pump, per nozzle
};

// `day_count` days of shifts up to `now`, the first starting on the morning of
// the UTC day `day_count - 1` days before now's.
station_plan plan_station(const station_facts& station, util::instant now, int day_count,
                          std::uint64_t seed);

// Millilitres each event takes from each tank (negative: gives back), as the
// shift records will: closings take what the entered end indices say,
// corrections give back what a misread took, deliveries add.
std::vector<std::int64_t> tank_changes(const station_facts& station, const station_plan& plan,
                                       const event& e);

}  // namespace tankora::demo

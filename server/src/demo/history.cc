/*
 * Seeds an organization's past activity by loading each station's tanks, pumps and nozzles, asking
 * plan_station for a deterministic plan, and replaying that plan through the shift record
 * operations so the stored figures come from the same code paths as live use. seed_history first
 * writes the plan's starting tank volumes and nozzle indices and moves the current fuel prices
 * back in time. It then runs every station's events one day per transaction, with station_replay
 * carrying indices, volumes and counts from one day to the next. At the end every tank must be
 * back at its present volume, older pending discrepancies are settled, and one audit entry records
 * the totals.
 */
#include "demo/history.h"

#include <boost/json.hpp>
#include <cstdio>
#include <map>
#include <random>
#include <stdexcept>

#include "demo/plan.h"
#include "demo/staff.h"
#include "domain/audit/audit.h"
#include "domain/prices/periods.h"
#include "domain/shifts/records.h"
#include "storage/database.h"
#include "util/ids.h"

namespace tankora::demo {
namespace {

using std::chrono::days;
using std::chrono::hours;
namespace shifts = domain::shifts;

const char* const correction_reasons[] = {
    "Index de fin mal relevé par le pompiste ; compteur vérifié sur place.",
    "Erreur de saisie de l'index de fin (chiffres inversés).",
    "Index de fin corrigé après contrôle du superviseur.",
};
const char* const shortage_notes[] = {
    "Client parti sans payer, plaque relevée.",
    "Billets manquants constatés au comptage.",
    "Erreur de rendu de monnaie signalée par le pompiste.",
};
const char* const accepted_notes[] = {
    "Évaporation et dilatation thermique, dans les limites habituelles.",
    "Étalonnage du pistolet vérifié, écart expliqué.",
    "Justifié par le superviseur après contrôle.",
};
const char* const rejected_notes[] = {
    "Écart non justifié : retenue sur salaire.",
    "Enquête ouverte, compteur à faire contrôler.",
};
// Supplier names written on deliveries, chosen by the delivery's position in the plan.
const char* const suppliers[] = {"TotalEnergies Cameroun", "Tradex", "Neptune Oil", "MRS Cameroun"};

// Cycles through a fixed text list: n = 4 on a list of three gives its second entry. Choosing by
// shift or delivery position keeps the texts the same for the same plan.
template <std::size_t N>
const char* pick(const char* const (&texts)[N], std::size_t n) {
  return texts[n % N];
}

// Takes the percentage, then rounds down to a 25 step: 10 037 at 20 % gives 200 740 / 100 = 2 007,
// then 2 007 / 25 = 80, times 25 = 2 000. A zero percent gives zero.
std::int64_t share_of(std::int64_t amount, int percent) {
  // Payments are counted in 25 FCFA steps, like the coins.
  return amount * percent / 100 / 25 * 25;
}

// Reads one station into the index-based form the planner uses: tanks, pumps and nozzles are
// ordered by position then id, and each nozzle refers to its tank by position rather than by id. A
// nozzle whose pump or tank is not in this station makes map::at throw std::out_of_range.
station_facts load_station(storage::session& s, const std::string& station_id) {
  station_facts f;
  f.id = station_id;
  std::map<std::string, std::size_t> tank_index;
  for (const auto& t : s.query(
           "SELECT id, fuel_type, capacity_ml, current_volume_ml FROM tank WHERE station_id = ? "
           "ORDER BY position, id",
           {station_id})) {
    // Recorded before push_back, so the value is the tank's position in f.tanks.
    tank_index[t.text("id")] = f.tanks.size();
    f.tanks.push_back({t.text("id"), t.text("fuel_type"), t.integer("capacity_ml"),
                       t.integer("current_volume_ml")});
  }
  std::map<std::string, std::size_t> pump_index;
  for (const auto& p :
       s.query("SELECT id FROM pump WHERE station_id = ? ORDER BY position, id", {station_id})) {
    pump_index[p.text("id")] = f.pumps.size();
    f.pumps.push_back({p.text("id"), {}});
  }
  for (const auto& n :
       s.query("SELECT id, pump_id, tank_id, current_index_ml FROM nozzle WHERE station_id = ? "
               "ORDER BY position, id",
               {station_id}))
    f.pumps[pump_index.at(n.text("pump_id"))].nozzles.push_back(
        {n.text("id"), tank_index.at(n.text("tank_id")), n.integer("current_index_ml")});
  // Runs only after every nozzle is placed, since nozzles are placed by the pump positions
  // recorded above; positions in the result then skip the dropped pumps.
  std::erase_if(f.pumps, [](const pump_facts& p) { return p.nozzles.empty(); });
  return f;
}

// The history's price change: forty days ago essence and diesel went up to
// the price they sell at now. Periods in force are made to start before the
// history so that its first shifts find a price.
void change_prices(storage::session& s, const std::string& organization_id,
                   const std::string& station_id, const std::optional<std::string>& owner,
                   util::instant history_start, util::instant now, int day_count) {
  auto start = util::format_instant(history_start - days(1));
  s.execute(
      "UPDATE fuel_price SET effective_from = ? WHERE station_id = ? AND effective_until IS NULL "
      "AND effective_from > ?",
      {start, station_id, start});
  // With forty days or fewer the whole history falls after the change, so current prices stand as
  // they are.
  if (day_count <= 40) return;
  for (const auto& [fuel, rise] : {std::pair{"essence", 20}, std::pair{"diesel", 18}}) {
    auto current = s.query_one(
        "SELECT id, price_per_liter FROM fuel_price WHERE station_id = ? AND fuel_type = ? "
        "AND effective_until IS NULL",
        {station_id, std::string(fuel)});
    if (!current) continue;
    // The open period is lowered by the rise, then open_period is called with the present price
    // from forty days back: essence selling at 650 reads 630 before that instant and 650 after. A
    // fuel with no open period is skipped.
    auto price = current->integer("price_per_liter");
    s.execute("UPDATE fuel_price SET price_per_liter = ? WHERE id = ?",
              {price - rise, current->text("id")});
    domain::prices::open_period(s, organization_id, station_id, fuel, price, owner, now - days(40));
  }
}

// Replays one station's plan through the shift records, event by event.
class station_replay {
 public:
  // Where the replay stands; kept apart so that a transaction that is tried
  // again starts from where the previous one ended.
  struct progress {
    // Last end index per nozzle, seeded from the plan's worked-back starts; close and correct
    // update it, open reads it to place the next start.
    std::vector<std::vector<std::int64_t>> index;  // per pump, per nozzle
    // Replayed tank volume: closings lower it, corrections and deliveries raise it, and check_end
    // compares it with today's figure.
    std::vector<std::int64_t> volume;              // per tank
    // Per planned shift, filled by open: the id open_shift returned, the start indices entered and
    // the per-nozzle prices it reported, all read later by close and correct.
    std::vector<std::string> shift_ids;
    std::vector<std::vector<shifts::index_entry>> starts;
    std::vector<std::vector<std::int64_t>> prices;  // per shift, per nozzle
    // Position of the next event in plan.events; done() turns true once it reaches the end.
    std::size_t next = 0;
    history_outcome outcome;
  };

  // Holds references only, so the id, facts, plan and people must outlive the replay; seed_history
  // keeps them in locals that stay unchanged while replays run.
  station_replay(const std::string& organization_id, const station_facts& facts,
                 const station_plan& plan, const people& who)
      : organization_id_(organization_id), facts_(facts), plan_(plan), who_(who) {
    state_.index = plan.nozzle_start_ml;
    state_.volume = plan.tank_start_ml;
    state_.shift_ids.resize(plan.shifts.size());
    state_.starts.resize(plan.shifts.size());
    state_.prices.resize(plan.shifts.size());
  }

  const progress& state() const { return state_; }
  // Copies the whole snapshot back, counts included, so a day's transaction that runs again
  // neither repeats its events nor counts them twice.
  void restore(const progress& p) { state_ = p; }
  bool done() const { return state_.next == plan_.events.size(); }
  // Valid only while done() is false.
  util::instant next_at() const { return plan_.events[state_.next].at; }

  // Writes the starting volumes and indices the plan worked back to.
  void set_start(storage::session& s) {
    // Written directly rather than through the shift records, so the first opening finds each
    // nozzle at the plan's starting index.
    for (std::size_t t = 0; t < facts_.tanks.size(); ++t)
      s.execute("UPDATE tank SET current_volume_ml = ? WHERE id = ?",
                {state_.volume[t], facts_.tanks[t].id});
    for (std::size_t p = 0; p < facts_.pumps.size(); ++p)
      for (std::size_t k = 0; k < facts_.pumps[p].nozzles.size(); ++k)
        s.execute("UPDATE nozzle SET current_index_ml = ? WHERE id = ?",
                  {state_.index[p][k], facts_.pumps[p].nozzles[k].id});
  }

  // Runs the events before `until`.
  void run_until(storage::session& s, util::instant until) {
    // Events at exactly `until` wait for the next call; e.index points into shifts for open, close
    // and correct and into deliveries for deliver.
    while (!done() && next_at() < until) {
      const auto& e = plan_.events[state_.next++];
      switch (e.kind) {
        case event_kind::open:
          open(s, e.index);
          break;
        case event_kind::close:
          close(s, e.index);
          break;
        case event_kind::correct:
          correct(s, e.index);
          break;
        case event_kind::deliver:
          deliver(s, e.index);
          break;
      }
    }
  }

  // The replayed volumes must land on the tanks' figures of today.
  void check_end() const {
    // Runs after the last day; a mismatch means the worked-back plan and the replay disagree on
    // some event's tank change.
    for (std::size_t t = 0; t < facts_.tanks.size(); ++t)
      if (state_.volume[t] != facts_.tanks[t].volume_now_ml)
        throw std::logic_error("demo history: tank " + facts_.tanks[t].id +
                               " does not end at its seeded volume");
  }

 private:
  // Turns a refused shift operation into std::logic_error carrying its message, which ends the
  // current transaction and the whole seeding.
  template <class T>
  static T checked(rpc::result<T> r) {
    if (!r) throw std::logic_error("demo history refused: " + r.error().message);
    return std::move(r).value();
  }

  // Each entered start is the nozzle's last end index plus the planned gap, so a nonzero gap shows
  // as meter movement between shifts. Detections returned at opening are counted as discrepancies,
  // and a shift without close_at is counted as still open.
  void open(storage::session& s, std::size_t i) {
    const auto& shift = plan_.shifts[i];
    const auto& pump = facts_.pumps[shift.pump];
    std::vector<shifts::index_entry> starts;
    for (std::size_t k = 0; k < pump.nozzles.size(); ++k)
      starts.push_back({pump.nozzles[k].id, state_.index[shift.pump][k] + shift.gap_ml[k]});
    auto made = checked(shifts::open_shift(s, {organization_id_, pump.id, shift.employee_id,
                                               shift.employee_id, starts, shift.open_at}));
    state_.shift_ids[i] = made.shift_id;
    state_.starts[i] = starts;
    state_.prices[i] = made.prices;
    state_.outcome.shifts++;
    state_.outcome.discrepancies += static_cast<int>(made.detections.size());
    if (!shift.close_at) state_.outcome.open_shifts++;
  }

  // Entered end indices include the misread on its one nozzle, so the tank draw and the carried
  // index use the mistyped figure until correct runs, while revenue, and so every payment, uses
  // only the true sales at the prices fixed at opening.
  void close(storage::session& s, std::size_t i) {
    const auto& shift = plan_.shifts[i];
    const auto& pump = facts_.pumps[shift.pump];

    std::vector<shifts::index_entry> ends;
    std::map<std::size_t, std::int64_t> drawn;  // by tank, as entered
    std::int64_t true_revenue = 0;
    for (std::size_t k = 0; k < pump.nozzles.size(); ++k) {
      const auto& nozzle = pump.nozzles[k];
      auto entered = shift.sold_ml[k] + (shift.misread_nozzle == k ? shift.misread_ml : 0);
      ends.push_back({nozzle.id, state_.starts[i][k].index_ml + entered});
      drawn[nozzle.tank] += entered;
      true_revenue += shifts::revenue_of(shift.sold_ml[k], state_.prices[i][k]);
    }
    // Cash starts at zero so reconcile gives the cash the other payments leave to count; counted
    // cash is that plus the planned variance, never below zero. If 100 000 of revenue with 20 %
    // mobile money leaves 80 000 expected, a variance of -2 500 makes 77 500 counted.
    shifts::payments paid{0, share_of(true_revenue, shift.mobile_money_percent),
                          share_of(true_revenue, shift.card_percent),
                          share_of(true_revenue, shift.other_percent)};
    auto expected = shifts::reconcile(true_revenue, paid).expected_cash;
    paid.counted_cash = std::max<std::int64_t>(0, expected + shift.cash_variance);
    std::optional<std::string> notes;
    // Only shortages of 2 000 or more carry a note; smaller ones go in unexplained.
    if (shift.cash_variance <= -2000) notes = pick(shortage_notes, i);

    std::vector<shifts::tank_dip> dips;
    // One dip pair per tank drawn from: the opening is the replayed volume, the closing is that
    // less the entered draw plus the dip error of the tank's first nozzle on this pump, clamped to
    // zero and capacity. dip_error_ml is filled only when dips is set.
    if (shift.dips)
      for (const auto& [t, volume] : drawn) {
        std::size_t k = 0;
        while (pump.nozzles[k].tank != t) ++k;
        auto opening = state_.volume[t];
        auto closing = std::clamp(opening - volume + shift.dip_error_ml[k], std::int64_t{0},
                                  facts_.tanks[t].capacity_ml);
        dips.push_back({facts_.tanks[t].id, opening, closing});
      }
    auto finished =
        checked(shifts::close_shift(s, {organization_id_, state_.shift_ids[i], shift.employee_id,
                                        ends, paid, notes, dips, *shift.close_at}));
    state_.outcome.discrepancies += static_cast<int>(finished.detections.size());
    for (std::size_t k = 0; k < ends.size(); ++k) state_.index[shift.pump][k] = ends[k].index_ml;
    // Lowered by the entered amount, floored at zero, as tank_changes assumes for a closing.
    for (const auto& [t, volume] : drawn)
      state_.volume[t] = std::max<std::int64_t>(0, state_.volume[t] - volume);
  }

  // Re-enters the true end indices, start plus sold, with a fixed reason and the station's
  // manager, or no one when none is known; the misread the closing took from the tank is given
  // back here.
  void correct(storage::session& s, std::size_t i) {
    const auto& shift = plan_.shifts[i];
    const auto& pump = facts_.pumps[shift.pump];
    std::vector<shifts::index_entry> ends;
    for (std::size_t k = 0; k < pump.nozzles.size(); ++k)
      ends.push_back({pump.nozzles[k].id, state_.starts[i][k].index_ml + shift.sold_ml[k]});
    auto manager = who_.managers.find(facts_.id);
    checked(shifts::correct_shift(
        s, {organization_id_, state_.shift_ids[i],
            manager == who_.managers.end() ? std::nullopt : std::optional(manager->second), ends,
            pick(correction_reasons, i), *shift.correct_at}));
    state_.outcome.corrections++;
    for (std::size_t k = 0; k < ends.size(); ++k) state_.index[shift.pump][k] = ends[k].index_ml;
    state_.volume[pump.nozzles[*shift.misread_nozzle].tank] += shift.misread_ml;
  }

  // Writes the delivery row and the tank volume directly, with no shift-record operation. The
  // invoice number joins the delivery's day with its plan position, so the fifth delivery of the
  // plan ends in 005; the supplier cycles by the same position.
  void deliver(storage::session& s, std::size_t d) {
    const auto& delivery = plan_.deliveries[d];
    const auto& tank = facts_.tanks[delivery.tank];
    auto before = state_.volume[delivery.tank];
    auto after = before + delivery.volume_ml;
    auto at = util::format_instant(delivery.at);
    auto day = util::day_of(delivery.at);
    char invoice[32];
    std::snprintf(invoice, sizeof invoice, "BL-%04d%02u%02u-%03zu", int(day.year()),
                  unsigned(day.month()), unsigned(day.day()), d + 1);
    s.execute(
        "INSERT INTO delivery (id, organization_id, station_id, tank_id, volume_ml, "
        "volume_before_ml, volume_after_ml, supplier_name, invoice_number, recorded_by, "
        "delivered_at, created_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
        {util::new_id(), organization_id_, facts_.id, tank.id, delivery.volume_ml, before, after,
         std::string(pick(suppliers, d)), std::string(invoice),
         storage::nullable(who_.stock_keeper), at, at});
    s.execute("UPDATE tank SET current_volume_ml = ? WHERE id = ?", {after, tank.id});
    state_.volume[delivery.tank] = after;
    state_.outcome.deliveries++;
  }

  const std::string& organization_id_;
  const station_facts& facts_;
  const station_plan& plan_;
  const people& who_;
  progress state_;
};

// Discrepancies older than a week have been looked at: most accepted, some
// rejected; the recent ones still wait.
void settle_old_discrepancies(storage::session& s, const std::string& organization_id,
                              const people& who, util::instant now, std::uint64_t seed) {
  // A separate engine seeded with seed + 1 and drawn three times per row in a fixed order
  // (outcome, delay, note), so the same seed and rows give the same settlements; about one in four
  // is rejected.
  std::mt19937_64 draw(seed + 1);
  auto cutoff = util::format_instant(now - days(7));
  for (const auto& d :
       s.query("SELECT id, station_id, detected_at FROM discrepancy WHERE organization_id = ? "
               "AND status = 'pending' AND detected_at < ? ORDER BY detected_at, id",
               {organization_id, cutoff})) {
    bool rejected = draw() % 4 == 0;
    // A detected_at that does not parse falls back to now.
    auto detected = util::parse_instant(d.text("detected_at")).value_or(now);
    // Resolved 4 to 59 hours after detection.
    auto resolved_at = detected + hours(4 + static_cast<int>(draw() % 56));
    // Without a manager for the station, resolved_by is stored as null.
    auto manager = who.managers.find(d.text("station_id"));
    s.execute(
        "UPDATE discrepancy SET status = ?, resolved_by = ?, resolved_at = ?, "
        "resolution_notes = ? WHERE id = ?",
        {std::string(rejected ? "rejected" : "accepted"),
         manager == who.managers.end() ? storage::param(nullptr) : storage::param(manager->second),
         util::format_instant(resolved_at),
         std::string(rejected ? pick(rejected_notes, draw()) : pick(accepted_notes, draw())),
         d.text("id")});
  }
}

}  // namespace

// Returns an all-zero outcome without writing anything when days is not positive, no organization
// has the slug, or the organization already has any shift; the last check makes a repeated call do
// nothing.
history_outcome seed_history(storage::database& db, identity::service& identity,
                             const history_options& options) {
  history_outcome outcome;
  if (options.days <= 0) return outcome;
  std::string organization_id;
  std::vector<std::string> station_ids;
  bool worked = false;
  db.read([&](storage::session& s) {
    auto org =
        s.query_one("SELECT id FROM organization WHERE slug = ?", {options.organization_slug});
    if (!org) return;
    organization_id = org->text("id");
    worked =
        s.query_one("SELECT id FROM shift WHERE organization_id = ? LIMIT 1", {organization_id})
            .has_value();
    for (const auto& r :
         s.query("SELECT id FROM station WHERE organization_id = ? ORDER BY name, id",
                 {organization_id}))
      station_ids.push_back(r.text("id"));
  });
  if (organization_id.empty() || worked) return outcome;

  add_field_staff(db, identity, organization_id, station_ids);

  auto now = util::now();
  // The same day boundary plan_station computes from now and the day count, so price periods and
  // plans share one start.
  auto first_day = util::instant(std::chrono::floor<days>(now) - days(options.days - 1));
  std::vector<station_facts> facts;
  people who;
  db.read([&](storage::session& s) {
    std::vector<std::size_t> pumps;
    for (const auto& id : station_ids) {
      facts.push_back(load_station(s, id));
      pumps.push_back(facts.back().pumps.size());
    }
    who = find_people(s, organization_id, station_ids, pumps);
  });

  std::vector<station_plan> plans;
  for (std::size_t i = 0; i < facts.size(); ++i) {
    auto& f = facts[i];
    f.staff = who.rosters[f.id];
    // Stations past the first two get 0.9, and only the first takes cards. Each station's seed is
    // options.seed plus its position, so the name-then-id order of station_ids decides which plan
    // each gets.
    f.trade = i == 0 ? 1.0 : i == 1 ? 0.8 : 0.9;
    f.takes_cards = i == 0;
    plans.push_back(plan_station(f, now, options.days, options.seed + i));
  }

  std::vector<station_replay> replays;
  // Reserved so the vector never reallocates while filled; each replay refers to elements of facts
  // and plans, which are not resized from here on.
  replays.reserve(facts.size());
  for (std::size_t i = 0; i < facts.size(); ++i)
    replays.emplace_back(organization_id, facts[i], plans[i], who);
  // Prices and starting figures go in one transaction ahead of any shift, so the first opening
  // finds both.
  db.transact([&](storage::session& s) {
    for (const auto& f : facts)
      change_prices(s, organization_id, f.id, who.owner, first_day, now, options.days);
    for (auto& r : replays) r.set_start(s);
    return true;
  });
  // One transaction per day keeps each short, so a server starting meanwhile
  // is never held up for long.
  for (auto day_end = first_day + days(1);; day_end += days(1)) {
    bool left = false;
    for (const auto& r : replays) left = left || !r.done();
    if (!left) break;
    // Snapshots are taken outside the transaction and restored first inside it, so if the callback
    // runs again it starts from the same point.
    std::vector<station_replay::progress> before;
    before.reserve(replays.size());
    for (const auto& r : replays) before.push_back(r.state());
    db.transact([&](storage::session& s) {
      for (std::size_t i = 0; i < replays.size(); ++i) {
        replays[i].restore(before[i]);
        replays[i].run_until(s, day_end);
      }
      return true;
    });
  }
  // check_end throws before totals or the audit entry are written; days already committed stay in
  // place.
  for (const auto& r : replays) {
    r.check_end();
    const auto& counted = r.state().outcome;
    outcome.shifts += counted.shifts;
    outcome.open_shifts += counted.open_shifts;
    outcome.deliveries += counted.deliveries;
    outcome.discrepancies += counted.discrepancies;
    outcome.corrections += counted.corrections;
  }

  // Settlement and the audit entry share a last transaction; the entry carries the days asked for
  // and the summed counts.
  db.transact([&](storage::session& s) {
    settle_old_discrepancies(s, organization_id, who, now, options.seed);
    domain::audit::record_system(s, organization_id,
                                 {"organization.seedHistory", "organization", organization_id,
                                  boost::json::object{{"days", options.days},
                                                      {"shifts", outcome.shifts},
                                                      {"openShifts", outcome.open_shifts},
                                                      {"deliveries", outcome.deliveries},
                                                      {"discrepancies", outcome.discrepancies},
                                                      {"corrections", outcome.corrections}}});
    return true;
  });
  return outcome;
}

}  // namespace tankora::demo

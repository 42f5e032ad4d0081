/*
 * Builds one station's plan from its current figures: day shifts at every pump and a night shift
 * at the first, each filled with drawn sales, gaps, cash differences, dips and misreads, then
 * turned into a time-ordered list of events. A backward pass from today's tank volumes works out
 * each tank's starting volume and inserts deliveries wherever a tank would otherwise have held
 * more than 95 % of capacity. Nozzle starting indices are worked back from their current indices.
 * All randomness comes from one engine seeded per station and drawn in a fixed order, so the same
 * input gives the same plan.
 */
#include "demo/plan.h"

#include <algorithm>
#include <random>
#include <stdexcept>

namespace tankora::demo {
namespace {

using std::chrono::days;
using std::chrono::hours;
using std::chrono::minutes;
using std::chrono::seconds;

// std::mt19937_64's sequence is fixed by the standard; the distributions of
// <random> are not, so ranges are drawn here.
class random_source {
 public:
  explicit random_source(std::uint64_t seed) : engine_(seed) {}
  // A whole number from lo to hi, both included.
  std::int64_t between(std::int64_t lo, std::int64_t hi) {
    // Reduces the engine's output modulo the span, so hi must not be below lo; between(-12, 8) has
    // a span of 21.
    auto span = static_cast<std::uint64_t>(hi - lo) + 1;
    return lo + static_cast<std::int64_t>(engine_() % span);
  }
  // True with chance about 1 in n; uses one draw either way.
  bool one_in(std::int64_t n) { return between(1, n) == 1; }

 private:
  std::mt19937_64 engine_;
};

struct litres_range {
  std::int64_t low;
  std::int64_t high;
};

// What one nozzle sells in a twelve-hour day shift at the busiest station.
litres_range day_sales(const std::string& fuel_type) {
  if (fuel_type == "essence") return {380, 820};
  if (fuel_type == "diesel") return {420, 1000};
  if (fuel_type == "super") return {35, 190};
  // Litres; a fuel type not listed gets 100 to 400.
  return {100, 400};
}

bool is_weekend(util::instant t) {
  std::chrono::weekday day{std::chrono::floor<days>(t)};
  return day == std::chrono::Saturday || day == std::chrono::Sunday;
}

util::instant jittered(util::instant base, random_source& rnd, int max_minutes) {
  // Two draws: 0 to max_minutes minutes and 0 to 59 seconds.
  return base + minutes(rnd.between(0, max_minutes)) + seconds(rnd.between(0, 59));
}

// Each nozzle draws a sale in centilitres, scales it by trade, night (0.3) and weekend (0.85),
// truncates and multiplies by ten for millilitres: 50 000 cl at trade 0.8 on a weekday night gives
// 12 000 cl, so 120 000 ml. An idle night zeroes every nozzle.
void fill_sales(const station_facts& station, planned_shift& shift, random_source& rnd) {
  const auto& pump = station.pumps[shift.pump];
  double factor =
      station.trade * (shift.night ? 0.3 : 1.0) * (is_weekend(shift.open_at) ? 0.85 : 1.0);
  // A night with the pump idle: a power cut, or nobody came.
  bool idle = shift.night && rnd.one_in(30);
  for (const auto& nozzle : pump.nozzles) {
    const auto& fuel = station.tanks[nozzle.tank].fuel_type;
    auto range = day_sales(fuel);
    auto centilitres = rnd.between(range.low * 100, range.high * 100);
    std::int64_t sold = static_cast<std::int64_t>(static_cast<double>(centilitres) * factor) * 10;
    if (idle || (fuel == "super" && rnd.one_in(15))) sold = 0;
    shift.sold_ml.push_back(sold);

    // One in 150 a large gap of 60 to 350 litres with a centilitre part, otherwise one in 60 a
    // whole-litre gap of 2 to 45 litres, else none.
    std::int64_t gap = 0;
    if (rnd.one_in(150))
      gap = rnd.between(60, 350) * 1000 + rnd.between(0, 99) * 10;
    else if (rnd.one_in(60))
      gap = rnd.between(2, 45) * 1000;
    shift.gap_ml.push_back(gap);
  }
}

void fill_cash(const station_facts& station, planned_shift& shift, random_source& rnd) {
  // One in 25 a shortage of 800 to 12 000, else one in 70 a surplus of 600 to 2 500, else -300 to
  // 200, always in steps of 25.
  if (rnd.one_in(25))
    shift.cash_variance = -rnd.between(32, 480) * 25;
  else if (rnd.one_in(70))
    shift.cash_variance = rnd.between(24, 100) * 25;
  else
    shift.cash_variance = rnd.between(-12, 8) * 25;
  shift.mobile_money_percent = static_cast<int>(rnd.between(10, 35));
  shift.card_percent = station.takes_cards ? static_cast<int>(rnd.between(0, 8)) : 0;
  shift.other_percent = rnd.one_in(20) ? static_cast<int>(rnd.between(1, 3)) : 0;
}

// Mistyped end indices happen on day shifts of the pumps without a night
// shift, so the correction comes before anyone reads the nozzle again.
void fill_mistakes(planned_shift& shift, std::size_t nozzles, util::instant now,
                   random_source& rnd) {
  // Dips on half the closed night shifts, each nozzle's error drawn from -30 to +25 litres.
  if (shift.night && shift.close_at && rnd.one_in(2)) {
    shift.dips = true;
    for (std::size_t k = 0; k < nozzles; ++k)
      shift.dip_error_ml.push_back(rnd.between(-30, 25) * 1000);
    // Now and then one tank shows a loss the meters do not explain.
    if (rnd.one_in(10))
      shift.dip_error_ml[std::size_t(rnd.between(0, std::int64_t(nozzles) - 1))] =
          -rnd.between(70, 220) * 1000;
  }
  if (shift.night || shift.pump == 0 || !shift.close_at || !rnd.one_in(45)) return;
  // The correction falls 40 to 180 minutes after the close.
  auto correct_at = *shift.close_at + minutes(rnd.between(40, 180));
  // Dropped when due less than an hour before now, so every misread kept has its correction inside
  // the history.
  if (correct_at + hours(1) > now) return;
  shift.misread_nozzle = static_cast<std::size_t>(rnd.between(0, std::int64_t(nozzles) - 1));
  shift.misread_ml = rnd.between(100, 900) * 1000;
  shift.correct_at = correct_at;
}

// Breaks ties at one instant: a closing first, so a correction or an opening sees its end indices,
// and an opening last.
int kind_order(event_kind k) {
  switch (k) {
    case event_kind::close:
      return 0;
    case event_kind::correct:
      return 1;
    case event_kind::deliver:
      return 2;
    case event_kind::open:
      return 3;
  }
  return 4;
}

}  // namespace

std::vector<std::int64_t> tank_changes(const station_facts& station, const station_plan& plan,
                                       const event& e) {
  std::vector<std::int64_t> out(station.tanks.size(), 0);
  if (e.kind == event_kind::deliver) {
    const auto& d = plan.deliveries[e.index];
    out[d.tank] -= d.volume_ml;
    return out;
  }
  const auto& shift = plan.shifts[e.index];
  const auto& nozzles = station.pumps[shift.pump].nozzles;
  if (e.kind == event_kind::close) {
    for (std::size_t k = 0; k < nozzles.size(); ++k)
      out[nozzles[k].tank] += shift.sold_ml[k] + (shift.misread_nozzle == k ? shift.misread_ml : 0);
  } else if (e.kind == event_kind::correct) {
    // Negative: the correction gives back what the misread closing took.
    out[nozzles[*shift.misread_nozzle].tank] -= shift.misread_ml;
  }
  return out;
}

station_plan plan_station(const station_facts& station, util::instant now, int day_count,
                          std::uint64_t seed) {
  station_plan plan;
  // Without staff, pumps or days the plan has no events and its starting figures are today's, so a
  // replay writes them back unchanged.
  if (station.staff.empty() || station.pumps.empty() || day_count <= 0) {
    for (const auto& t : station.tanks) plan.tank_start_ml.push_back(t.volume_now_ml);
    for (const auto& p : station.pumps) {
      plan.nozzle_start_ml.emplace_back();
      for (const auto& n : p.nozzles) plan.nozzle_start_ml.back().push_back(n.index_now_ml);
    }
    return plan;
  }
  random_source rnd(seed);
  auto first_day = std::chrono::floor<days>(now) - days(day_count - 1);
  // When each pump's last shift closed; never marks a pump whose latest shift is still open or
  // would start after now, and add then plans nothing more for it, so shifts on one pump never
  // overlap.
  std::vector<util::instant> free_at(station.pumps.size(), util::instant(first_day));
  const util::instant never = util::instant::max();

  auto add = [&](std::size_t pump, bool night, std::size_t slot, int day,
                 util::instant nominal_open, util::instant nominal_close) {
    if (free_at[pump] == never) return;
    planned_shift shift;
    shift.pump = pump;
    shift.night = night;
    // Each person keeps a slot for a week, then moves to the next one.
    shift.employee_id = station.staff[(slot + std::size_t(day / 7)) % station.staff.size()];
    // Opens 0 to 12 minutes after nominal, yet at least 1 to 4 minutes after the pump's previous
    // close.
    shift.open_at =
        std::max(jittered(nominal_open, rnd, 12), free_at[pump] + minutes(rnd.between(1, 4)));
    auto close = jittered(nominal_close, rnd, 15);
    if (shift.open_at > now) {
      free_at[pump] = never;
      return;
    }
    // A close after now leaves the shift open with no close_at.
    if (close > now) {
      free_at[pump] = never;
    } else {
      shift.close_at = close;
      free_at[pump] = close;
    }
    fill_sales(station, shift, rnd);
    fill_cash(station, shift, rnd);
    fill_mistakes(shift, station.pumps[pump].nozzles.size(), now, rnd);
    plan.shifts.push_back(std::move(shift));
  };
  for (int day = 0; day < day_count; ++day) {
    util::instant morning(first_day + days(day));
    // Day shifts run 06:00 to 18:00 at every pump in slot p + 1; the night shift runs 18:00 to
    // 06:00 at pump 0 in slot 0.
    for (std::size_t p = 0; p < station.pumps.size(); ++p)
      add(p, false, p + 1, day, morning + hours(6), morning + hours(18));
    add(0, true, 0, day, morning + hours(18), morning + hours(30));
  }

  for (std::size_t i = 0; i < plan.shifts.size(); ++i) {
    const auto& shift = plan.shifts[i];
    plan.events.push_back({event_kind::open, shift.open_at, i});
    if (shift.close_at) plan.events.push_back({event_kind::close, *shift.close_at, i});
    if (shift.correct_at) plan.events.push_back({event_kind::correct, *shift.correct_at, i});
  }
  // Stable, so events with the same instant and kind keep shift order.
  std::stable_sort(plan.events.begin(), plan.events.end(), [](const event& a, const event& b) {
    if (a.at != b.at) return a.at < b.at;
    return kind_order(a.kind) < kind_order(b.kind);
  });

  // Backwards from the tanks as they stand now: before each event a tank held
  // what it holds after, plus what the event took. When that would pass 95 %
  // of the tank, a delivery right after the event brought the fuel instead,
  // and before it the tank was down to 15 to 30 %.
  std::vector<std::int64_t> volume;
  for (const auto& t : station.tanks) volume.push_back(t.volume_now_ml);
  std::vector<std::vector<std::size_t>> after(plan.events.size());  // deliveries after event i
  for (std::size_t i = plan.events.size(); i-- > 0;) {
    auto taken = tank_changes(station, plan, plan.events[i]);
    for (std::size_t t = 0; t < volume.size(); ++t) {
      auto capacity = station.tanks[t].capacity_ml;
      // Capacity 20 000 000 with 19 000 000 after a closing that took 500 000: 19 500 000 passes
      // 95 %, so with low at 20 % (4 000 000) a delivery of 15 000 000 follows and the tank held 4
      // 500 000 before. Only closings trigger this.
      if (taken[t] > 0 && (volume[t] + taken[t]) * 100 > capacity * 95) {
        auto low = capacity * rnd.between(15, 30) / 100;
        // Rounded down to whole litres; no delivery when the tank already sits at or below the low
        // mark.
        auto delivered = (volume[t] - low) / 1000 * 1000;
        if (delivered > 0) {
          auto at = plan.events[i].at;
          // Set halfway to the next event or, after the last one, halfway to an hour later but not
          // past now.
          auto next =
              i + 1 < plan.events.size() ? plan.events[i + 1].at : std::min(now, at + hours(1));
          after[i].push_back(plan.deliveries.size());
          plan.deliveries.push_back({t, delivered, at + (next - at) / 2});
          volume[t] -= delivered;
        }
      }
      volume[t] += taken[t];
    }
  }
  plan.tank_start_ml = volume;

  // Each delivery goes directly after its event, so the list stays in time order without another
  // sort.
  std::vector<event> merged;
  for (std::size_t i = 0; i < plan.events.size(); ++i) {
    merged.push_back(plan.events[i]);
    for (auto d : after[i]) merged.push_back({event_kind::deliver, plan.deliveries[d].at, d});
  }
  plan.events = std::move(merged);

  for (const auto& p : station.pumps) {
    plan.nozzle_start_ml.emplace_back();
    for (const auto& n : p.nozzles) plan.nozzle_start_ml.back().push_back(n.index_now_ml);
  }
  // Each closed shift's gap and sale come off today's index; misreads are left out since each one
  // is corrected, and shifts still open are skipped.
  for (const auto& shift : plan.shifts) {
    if (!shift.close_at) continue;
    auto& starts = plan.nozzle_start_ml[shift.pump];
    for (std::size_t k = 0; k < starts.size(); ++k) starts[k] -= shift.gap_ml[k] + shift.sold_ml[k];
  }
  // A negative start means today's index cannot cover the sales asked for.
  for (const auto& starts : plan.nozzle_start_ml)
    for (auto start : starts)
      if (start < 0)
        throw std::runtime_error(
            "demo history: a nozzle index is too low for the history asked for; ask for fewer "
            "days");
  return plan;
}

}  // namespace tankora::demo

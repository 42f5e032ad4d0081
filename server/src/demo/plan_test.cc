/*
 * Tests plan_station against one fixed station with three tanks, three pumps of three nozzles
 * each, four staff and card payments. The first test plans from several clock times and day
 * counts. It checks that the same inputs give the same plan, that each pump's shifts follow one
 * another without overlap, and that replaying the plan's events from its starting tank volumes and
 * nozzle indexes lands exactly on the station's present figures. The second test checks that a
 * ninety-day plan contains at least one of every kind of event it counts.
 */
#include "demo/plan.h"

#include <gtest/gtest.h>

#include <map>

namespace tankora::demo {
namespace {

using std::chrono::hours;

// Every amount is in millilitres. The three tanks are given very different present volumes, so a
// replay that drifts shows up on one of them.
station_facts busy_station() {
  station_facts s;
  s.id = "station";
  s.tanks = {{"essence", "essence", 40'000'000, 26'500'000},
             {"diesel", "diesel", 50'000'000, 31'200'000},
             {"super", "super", 20'000'000, 3'600'000}};
  // Nozzle t of each pump draws from tank t. Its present figure differs by pump and nozzle: pump
  // 1, nozzle 2 gives (120000 + 37000 + 18000) * 1000 = 175,000,000.
  for (int p = 0; p < 3; ++p) {
    pump_facts pump{"pump" + std::to_string(p), {}};
    for (std::size_t t = 0; t < 3; ++t)
      pump.nozzles.push_back({pump.id + "-" + std::to_string(t), t,
                              (120'000 + 37'000 * p + 9'000 * std::int64_t(t)) * 1'000});
    s.pumps.push_back(pump);
  }
  s.staff = {"koffi", "aminata", "serge", "ousmane"};
  s.takes_cards = true;
  return s;
}

// Dereferences the parse result directly, so each literal passed in must parse.
util::instant at(const char* text) { return *util::parse_instant(text); }

TEST(DemoPlan, LeadsUpToTheStationAsItStandsNow) {
  struct row {
    const char* now;
    int days;
  };
  // The one-day case at noon checks that even the shortest span still yields shifts.
  const row cases[] = {
      {"2026-12-16T10:30:00.000Z", 90},  // day shifts under way
      {"2026-12-16T20:00:00.000Z", 90},  // the night shift under way
      {"2026-12-16T03:00:00.000Z", 30},  // before the morning
      {"2026-12-16T12:00:00.000Z", 1},
  };
  const auto station = busy_station();
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.now) + ", " + std::to_string(c.days) + " days");
    auto now = at(c.now);
    auto plan = plan_station(station, now, c.days, 7);
    ASSERT_FALSE(plan.shifts.empty());

    // Planning again with identical arguments must reproduce the same shifts field by field, so
    // the plan depends on nothing but its inputs.
    auto again = plan_station(station, now, c.days, 7);
    ASSERT_EQ(again.shifts.size(), plan.shifts.size());
    for (std::size_t i = 0; i < plan.shifts.size(); ++i) {
      EXPECT_EQ(again.shifts[i].open_at, plan.shifts[i].open_at);
      EXPECT_EQ(again.shifts[i].sold_ml, plan.shifts[i].sold_ml);
      EXPECT_EQ(again.shifts[i].employee_id, plan.shifts[i].employee_id);
    }

    // Each pump is worked by one shift at a time; only the last may be open,
    // and it started before now; corrections come within 48 hours and before
    // the pump is read again.
    std::map<std::size_t, std::vector<const planned_shift*>> by_pump;
    // The checks below rely on plan.shifts already listing each pump's shifts in time order, since
    // grouping keeps that order.
    for (const auto& s : plan.shifts) by_pump[s.pump].push_back(&s);
    for (const auto& [pump, list] : by_pump) {
      for (std::size_t i = 0; i < list.size(); ++i) {
        const auto& s = *list[i];
        EXPECT_LE(s.open_at, now);
        if (!s.close_at) {
          EXPECT_EQ(i + 1, list.size()) << "an open shift is the pump's last";
          continue;
        }
        EXPECT_LT(s.open_at, *s.close_at);
        EXPECT_LE(*s.close_at, now);
        if (i + 1 < list.size()) {
          // The comparison is strict, so a pump's next shift may not open at the very instant the
          // previous one closed.
          EXPECT_LT(*s.close_at, list[i + 1]->open_at);
        }
        if (s.correct_at) {
          EXPECT_LE(*s.correct_at - *s.close_at, hours(48));
          EXPECT_LE(*s.correct_at, now);
          if (i + 1 < list.size()) {
            EXPECT_LT(*s.correct_at, list[i + 1]->open_at);
          }
        }
      }
    }

    // Played forward, every tank stays within its capacity and ends where it
    // stands now.
    auto volume = plan.tank_start_ml;
    // Starting from the smallest instant lets the first event pass the order check.
    util::instant last = util::instant::min();
    for (const auto& e : plan.events) {
      EXPECT_LE(last, e.at) << "events in time order";
      last = e.at;
      // Each tank's change is subtracted, so an event that fills a tank must come back as a
      // negative amount.
      auto taken = tank_changes(station, plan, e);
      for (std::size_t t = 0; t < volume.size(); ++t) {
        volume[t] -= taken[t];
        EXPECT_GE(volume[t], 0) << station.tanks[t].id;
        EXPECT_LE(volume[t], station.tanks[t].capacity_ml) << station.tanks[t].id;
      }
    }
    // After every event has been applied, each tank must hold exactly its present volume.
    for (std::size_t t = 0; t < volume.size(); ++t)
      EXPECT_EQ(volume[t], station.tanks[t].volume_now_ml) << station.tanks[t].id;
    for (const auto& d : plan.deliveries) {
      EXPECT_GT(d.volume_ml, 0);
      // Delivery volumes must be positive multiples of 1000 ml, so 12,000,500 would fail.
      EXPECT_EQ(d.volume_ml % 1000, 0) << "whole litres";
    }

    // Likewise every nozzle's index.
    auto index = plan.nozzle_start_ml;
    for (const auto& s : plan.shifts) {
      // Open shifts are skipped because they have no closing reading yet.
      if (!s.close_at) continue;
      for (std::size_t k = 0; k < index[s.pump].size(); ++k) {
        EXPECT_GE(s.sold_ml[k], 0);
        EXPECT_GE(s.gap_ml[k], 0);
        // A closed shift moves the nozzle's index by both its gap and its sale, so the two
        // together account for every millilitre metered.
        index[s.pump][k] += s.gap_ml[k] + s.sold_ml[k];
      }
    }
    for (std::size_t p = 0; p < station.pumps.size(); ++p)
      for (std::size_t k = 0; k < station.pumps[p].nozzles.size(); ++k)
        EXPECT_EQ(index[p][k], station.pumps[p].nozzles[k].index_now_ml);
  }
}

TEST(DemoPlan, ThreeMonthsHoldEveryKindOfEvent) {
  // Starts at 10:30, when the day shifts are under way, and plans ninety days.
  auto plan = plan_station(busy_station(), at("2026-12-16T10:30:00.000Z"), 90, 20'261'216);
  int open = 0, nights = 0, gaps = 0, misreads = 0, dips = 0, shortages = 0, zero = 0;
  for (const auto& s : plan.shifts) {
    open += !s.close_at;
    nights += s.night;
    misreads += s.correct_at.has_value();
    dips += s.dips;
    // Only a cash variance below -500 counts as a shortage, so small differences are ignored.
    shortages += s.cash_variance < -500;
    std::int64_t sold = 0;
    for (auto v : s.sold_ml) sold += v;
    // Counts closed shifts that sold nothing on any nozzle.
    zero += s.close_at && sold == 0;
    // A gap counts only above 50,000 ml, i.e. 50 litres, per nozzle.
    for (auto g : s.gap_ml) gaps += g > 50'000;
  }
  EXPECT_EQ(open, 3) << "the three day shifts under way at 10:30";
  // With ninety days, at least 85 shifts must be nights.
  EXPECT_GE(nights, 85);
  EXPECT_GT(gaps, 0);
  EXPECT_GT(misreads, 0);
  EXPECT_GT(dips, 0);
  EXPECT_GT(shortages, 0);
  EXPECT_GT(zero, 0);
  EXPECT_GT(plan.deliveries.size(), 5u);
}

}  // namespace
}  // namespace tankora::demo
